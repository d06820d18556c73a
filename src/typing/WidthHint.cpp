#include "typing/WidthHint.h"

#include "text/PracticeText.h"

namespace {

// The character as its half-width self where it has one. Compatibility folding takes the
// full-width forms to ASCII; the ideographic full stop and the curly quotes, which input methods
// type for '.', '"' and '\'', have no such folding and are taken here.
QChar folded(QChar c)
{
    switch (c.unicode()) {
    case u'。':
        return QLatin1Char('.');
    case u'“':
    case u'”':
        return QLatin1Char('"');
    case u'‘':
    case u'’':
        return QLatin1Char('\'');
    default:
        break;
    }
    const QString compatible = QString(c).normalized(QString::NormalizationForm_KC);
    return compatible.size() == 1 ? compatible.at(0) : c;
}

}  // namespace

QString widthHint(QChar reference, QChar typed)
{
    if (reference == typed || folded(reference) != folded(typed))
        return {};
    const bool fullWanted = PracticeText::characterWidth(reference) == 2;
    if (fullWanted == (PracticeText::characterWidth(typed) == 2))
        return {};
    if (!fullWanted)
        return QStringLiteral("应为半角“%1”").arg(reference);
    const bool punctuation = !folded(reference).isLetterOrNumber();
    return QStringLiteral("应为全角“%1”（输入法可能处于半角%2状态）")
        .arg(reference, punctuation ? QStringLiteral("标点") : QString());
}
