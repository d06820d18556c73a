#include "window/LineFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextDocument>

#include <optional>

namespace LineFont {

namespace {

// What every practice text is made of: the printable ASCII characters, and the ideographs and
// full-width punctuation of Chinese text (fonts that fail draw the quotes, the ellipsis or the
// dash at half width).
const QString doubleWidthTest = QStringLiteral("中文字，。！？、；：“”‘’（）《》【】…—　～");

struct Candidate {
    QFont font;
    Measure measure;
};

}  // namespace

QStringList candidateFamilies()
{
    return {QStringLiteral("SimSun"),
            QStringLiteral("宋体"),
            QStringLiteral("NSimSun"),
            QStringLiteral("AR PL UMing CN"),
            QStringLiteral("AR PL UMing TW"),
            QStringLiteral("AR PL SungtiL GB"),
            QStringLiteral("Noto Sans Mono CJK SC"),
            QStringLiteral("Source Han Mono SC"),
            QStringLiteral("Sarasa Mono SC"),
            QStringLiteral("Sarasa Term SC"),
            QStringLiteral("WenQuanYi Zen Hei Mono"),
            QStringLiteral("WenQuanYi Micro Hei Mono"),
            QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Source Han Serif SC"),
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Zen Hei")};
}

QFont make(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    // Full hinting rounds the Latin advance down a pixel and breaks the 1:2 grid.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    font.setKerning(false);
    return font;
}

Measure measure(const QFont& font, qreal columnWidth, int lineHeight)
{
    const QFontMetricsF metrics(font);
    const qreal column = metrics.horizontalAdvance(QLatin1Char('a'));
    Measure result;
    qreal widest = 0;
    for (char16_t c = 0x20; c < 0x7f; ++c) {
        const qreal advance = metrics.horizontalAdvance(QChar(c));
        result.misfits += advance != column;
        widest = std::max(widest, advance);
    }
    qreal widestDouble = 0;
    for (const QChar c : doubleWidthTest) {
        const qreal advance = metrics.horizontalAdvance(c);
        result.misfits += advance != 2 * column;
        widestDouble = std::max(widestDouble, advance);
    }
    // The height of a line as a line box lays it out: fonts that stand in for missing characters
    // count too, and so does the rounding of ascent and descent.
    QTextDocument line;
    line.setDocumentMargin(0);
    line.setDefaultFont(font);
    line.setPlainText(QStringLiteral("Wg|") + doubleWidthTest);
    result.unclipped = line.size().height() <= lineHeight && widest <= columnWidth && widestDouble <= 2 * columnWidth;
    return result;
}

Choice choose(qreal columnWidth, int lineHeight)
{
    const QStringList installed = QFontDatabase::families();
    std::optional<Candidate> best;
    const auto consider = [&](const QFont& font) {
        const Measure m = measure(font, columnWidth, lineHeight);
        if (m.unclipped && (!best || !best->measure.unclipped || m.misfits < best->measure.misfits))
            best = Candidate{font, m};
        else if (!best)
            best = Candidate{font, m};
        return m.aligned();
    };
    for (const QString& family : candidateFamilies()) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        for (int size = preferredPixelSize; size >= smallestPixelSize; --size) {
            const QFont font = make(family, size);
            if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
                break;
            if (consider(font))
                return {font, true};
        }
    }
    // No CJK font that aligns: the desktop's fixed-pitch font still lines up the Latin columns.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (int size = preferredPixelSize; size >= smallestPixelSize; --size) {
        if (consider(make(fixed, size)))
            return {best->font, true};
    }
    qWarning("No installed font lines up Latin and Chinese columns exactly; using %s. Install fonts-arphic-uming.",
             qPrintable(best->font.family()));
    return {best->font, false};
}

}  // namespace LineFont
