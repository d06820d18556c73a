#include "text/AsciiFolding.h"

#include <bitset>
#include <memory>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>

namespace {

bool isCjkBlock(char16_t u)
{
    return (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

bool isCjkScript(QChar c)
{
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hangul:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return true;
    default:
        return false;
    }
}

// Every character outside ASCII that ICU might write in ASCII, from Qt's own Unicode data: all but
// the CJK scripts and blocks (their space and the fullwidth ASCII forms excepted), controls,
// private use and surrogates.
std::bitset<0x10000> foldedCharacters()
{
    std::bitset<0x10000> set;
    for (char32_t u = 0x80; u < 0x10000; ++u) {
        const QChar c{char16_t(u)};
        const QChar::Category category = c.category();
        if (category == QChar::Separator_Space || AsciiFolding::isFullwidthAscii(c)) {
            set.set(u);
            continue;
        }
        if (c.isSurrogate() || isCjkBlock(char16_t(u)) || isCjkScript(c) || category == QChar::Other_Control ||
            category == QChar::Other_PrivateUse || category == QChar::Other_NotAssigned)
            continue;
        set.set(u);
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

bool isAscii(const icu::UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); ++i) {
        const UChar u = text.charAt(i);
        if (u < 0x20 || u >= 0x7F)
            return false;
    }
    return true;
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
    QString result;
    if (icu::Transliterator* transliterator = latinAscii()) {
        icu::UnicodeString text(UChar(c.unicode()));
        transliterator->transliterate(text);
        if (!isAscii(text)) {
            // ™ as TM, ﬁ as fi: what the character is composed of, folded in turn.
            UErrorCode status = U_ZERO_ERROR;
            const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
            if (U_SUCCESS(status)) {
                text = nfkc->normalize(icu::UnicodeString(UChar(c.unicode())), status);
                transliterator->transliterate(text);
            }
        }
        if (isAscii(text))
            result = QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    }
    m_folded.insert(c.unicode(), result);
    return result;
}
