#include "lines/LineFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QTextDocument>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>

namespace LineFont {

namespace {

// What practice texts are made of, as far as widths go: the ASCII characters proportional fonts
// draw narrowest and widest (a font that gives these one width gives them all one), an ideograph,
// and the full-width punctuation that fonts which fail draw at half width.
const QString singleWidthTest = QStringLiteral(" .iIl|MWm@");
const QString doubleWidthTest = QStringLiteral("中，。“”‘’…—　");

// The advance widths of glyphs in font units, from the font's horizontal metrics ('hhea' and
// 'hmtx'); empty where the font has no such tables.
QList<int> designAdvances(const QRawFont& raw, const QList<quint32>& glyphs)
{
    const QByteArray header = raw.fontTable("hhea");
    const QByteArray metrics = raw.fontTable("hmtx");
    if (header.size() < 36)
        return {};
    // Glyphs past the last full entry share its advance.
    const quint16 fullEntries = qFromBigEndian<quint16>(header.constData() + 34);
    if (fullEntries == 0 || metrics.size() < 4 * qsizetype(fullEntries))
        return {};
    QList<int> advances;
    advances.reserve(glyphs.size());
    for (const quint32 glyph : glyphs)
        advances.append(qFromBigEndian<quint16>(metrics.constData() + 4 * std::min<quint32>(glyph, fullEntries - 1)));
    return advances;
}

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
    // Practice texts need no shaping (no ligatures, no joining scripts): laying a line out without
    // it halves what a keystroke costs, and draws the same pixels.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

Measure measure(const QFont& font, qreal columnWidth, int lineHeight)
{
    // Design advances, read from the font's metrics table through the lines' own font engine:
    // asking the engine for advances would load and hint each glyph, reading the glyph programs of
    // a large CJK font file at every start for characters an English run never shows.
    const QRawFont raw = QRawFont::fromFont(font);
    const qreal scale = raw.unitsPerEm() > 0 ? raw.pixelSize() / raw.unitsPerEm() : 0;
    const auto advances = [&](const QString& text) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(text);
        const QList<int> units = designAdvances(raw, glyphs);
        QList<qreal> widths;
        if (units.size() == glyphs.size() && scale > 0) {
            for (const int advance : units)
                widths.append(advance * scale);
        } else {
            // No metrics table (a bitmap or Type 1 font): the engine's advances, unhinted.
            QFont unhinted = font;
            unhinted.setHintingPreference(QFont::PreferNoHinting);
            const QRawFont plain = QRawFont::fromFont(unhinted);
            for (const QPointF& advance :
                 plain.advancesForGlyphIndexes(plain.glyphIndexesForString(text), QRawFont::UseDesignMetrics))
                widths.append(advance.x());
        }
        // A character the font lacks is drawn by another font, of another width as far as it goes.
        for (qsizetype k = 0; k < glyphs.size() && k < widths.size(); ++k) {
            if (glyphs[k] == 0)
                widths[k] = -1;
        }
        return widths;
    };
    const QList<qreal> single = advances(singleWidthTest);
    const QList<qreal> doubles = advances(doubleWidthTest);
    const qreal column = single.value(0);
    Measure result;
    for (const qreal advance : single)
        result.misfits += advance != column;
    bool borrowed = false;
    for (const qreal advance : doubles) {
        result.misfits += advance != 2 * column;
        borrowed = borrowed || advance < 0;
    }
    const qreal widest = std::max(*std::max_element(single.begin(), single.end()), column);
    const qreal widestDouble = *std::max_element(doubles.begin(), doubles.end());
    // The height of a line as a line box lays it out: the font's ascent and descent each rounded up,
    // and where other fonts stand in for characters it lacks, theirs too.
    qreal height = std::ceil(raw.ascent()) + std::ceil(raw.descent());
    if (borrowed) {
        QTextDocument line;
        line.setDocumentMargin(0);
        line.setDefaultFont(font);
        line.setPlainText(singleWidthTest + doubleWidthTest);
        height = line.size().height();
    }
    result.unclipped = height <= lineHeight && widest <= columnWidth && widestDouble <= 2 * columnWidth;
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
