#include "text/AsciiFolding.h"

#include <memory>
#include <unicode/translit.h>
#include <unicode/uniset.h>

namespace {

struct Folding {
    std::unique_ptr<icu::Transliterator> transliterator;
    std::unique_ptr<icu::UnicodeSet> folded;
};

const Folding& folding()
{
    static const Folding instance = [] {
        Folding f;
        UErrorCode status = U_ZERO_ERROR;
        // Latin letters, spaces and the punctuation of Western typography; not the CJK blocks.
        f.folded = std::make_unique<icu::UnicodeSet>(
            icu::UnicodeString(
                u"[[:Latin:][:Zs:][:Pd:][:Pi:][:Pf:][:Po:]-[\\u0000-\\u007F\\u3000-\\u303F\\uFF00-\\uFFEF]]"),
            status);
        if (U_FAILURE(status)) {
            f.folded.reset();
            return f;
        }
        f.folded->freeze();
        status = U_ZERO_ERROR;
        f.transliterator.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            f.transliterator.reset();
        return f;
    }();
    return instance;
}

}  // namespace

QString AsciiFolding::fold(QChar c)
{
    // Every kind of space is a space to a typist (ICU leaves some, the narrow no-break space).
    if (c.category() == QChar::Separator_Space)
        return QStringLiteral(" ");
    const Folding& f = folding();
    if (c.unicode() < 0x80 || !f.transliterator || !f.folded || !f.folded->contains(c.unicode()))
        return QString(c);
    const auto found = m_folded.constFind(c.unicode());
    if (found != m_folded.cend())
        return *found;
    icu::UnicodeString text(UChar(c.unicode()));
    f.transliterator->transliterate(text);
    const QString result(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
    m_folded.insert(c.unicode(), result);
    return result;
}
