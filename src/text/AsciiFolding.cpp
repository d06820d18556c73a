#include "text/AsciiFolding.h"

#include <bitset>
#include <memory>
#include <unicode/translit.h>

namespace {

bool isCjkBlock(char16_t u)
{
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

// Latin letters, spaces and the punctuation of Western typography, from Qt's own Unicode data; not
// the CJK blocks' punctuation and forms (but their space).
std::bitset<0x10000> foldedCharacters()
{
    std::bitset<0x10000> set;
    for (char32_t u = 0x80; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        if (c.category() == QChar::Separator_Space)
            set.set(u);
        if (c.isSurrogate() || isCjkBlock(char16_t(u)))
            continue;
        switch (c.category()) {
        case QChar::Separator_Space:
        case QChar::Punctuation_Dash:
        case QChar::Punctuation_InitialQuote:
        case QChar::Punctuation_FinalQuote:
        case QChar::Punctuation_Other:
            set.set(u);
            break;
        default:
            if (c.script() == QChar::Script_Latin)
                set.set(u);
        }
    }
    return set;
}

// Made at the first character that folds: most texts have none.
icu::Transliterator* latinAscii()
{
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    return transliterator.get();
}

}  // namespace

bool AsciiFolding::folds(QChar c)
{
    static const std::bitset<0x10000> set = foldedCharacters();
    return set[c.unicode()];
}

QString AsciiFolding::fold(QChar c)
{
    if (!folds(c))
        return QString(c);
    // Every kind of space is a space to a typist (ICU leaves some, the narrow no-break space).
    if (c.category() == QChar::Separator_Space)
        return QStringLiteral(" ");
    const auto found = m_folded.constFind(c.unicode());
    if (found != m_folded.cend())
        return *found;
    QString result(c);
    if (icu::Transliterator* transliterator = latinAscii()) {
        icu::UnicodeString text(UChar(c.unicode()));
        transliterator->transliterate(text);
        result = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    }
    m_folded.insert(c.unicode(), result);
    return result;
}
