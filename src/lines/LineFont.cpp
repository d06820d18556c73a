#include "lines/LineFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextDocument>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>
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

namespace {

// One character of `face` as it is drawn, its pen at a fixed point of an image one line tall.
// Into an image of the format a window's backing store has, so the glyph comes from FreeType's
// rendering as in the lines, not from filling its outline (which a grey image would need).
QImage rendered(const QRawFont& face, QChar c, QSize size, qreal baseline)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QGlyphRun run;
    run.setRawFont(face);
    run.setGlyphIndexes(face.glyphIndexesForString(QString(c)));
    run.setPositions({QPointF(0, 0)});
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawGlyphRun(QPointF(1, baseline), run);
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += std::abs(qGray(lineA[x]) - qGray(lineB[x])) > 128;
    }
    return count;
}

}  // namespace

QStringList confusablePairs()
{
    return {QStringLiteral("l1"), QStringLiteral("lI"), QStringLiteral("1I"), QStringLiteral("l|"),
            QStringLiteral("I|"), QStringLiteral("1|"), QStringLiteral("O0"), QStringLiteral("0o")};
}

int leastDifference(const QRawFont& face, const QStringList& pairs)
{
    const int size = std::max(1, qCeil(face.pixelSize()));
    const QSize area(2 * size, 2 * size);
    const qreal baseline = std::ceil(face.ascent()) + 1;
    QHash<QChar, QImage> images;
    int least = std::numeric_limits<int>::max();
    for (const QString& pair : pairs) {
        for (const QChar c : pair) {
            if (!images.contains(c))
                images.insert(c, rendered(face, c, area, baseline));
        }
        least = std::min(least, differingPixels(images.value(pair[0]), images.value(pair[1])));
    }
    return least;
}

QStringList asciiFamilies()
{
    return {QStringLiteral("Inconsolata"),
            QStringLiteral("Consolas"),  // Windows'
            QStringLiteral("Noto Sans Mono CJK SC"),
            QStringLiteral("Hack"),
            QStringLiteral("Noto Sans Mono"),
            QStringLiteral("Fira Code"),
            QStringLiteral("JetBrains Mono"),
            QStringLiteral("WenQuanYi Zen Hei Mono")};
}

QRawFont asciiFace(const QFont& lineFont)
{
    // The line font's shapes, unhinted: its hinting, vertical only, moves no stroke sideways, and
    // before hinting a glyph of a large CJK face FreeType reads the whole face to learn its
    // scripts, work the first text does anyway and the start need not wait for.
    QFont shapes = lineFont;
    shapes.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont line = QRawFont::fromFont(shapes);
    if (!line.isValid() || leastDifference(line) >= distinctPixels)
        return {};
    // The line font's own cell and line: a glyph of the face stays inside both.
    const QList<quint32> space = line.glyphIndexesForString(QStringLiteral(" "));
    const qreal cell = line.advancesForGlyphIndexes(space, QRawFont::UseDesignMetrics).value(0).x();
    const qreal ascent = std::ceil(line.ascent());
    const qreal descent = std::ceil(line.descent());
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : asciiFamilies()) {
        if (!installed.contains(family, Qt::CaseInsensitive))
            continue;
        for (int size = lineFont.pixelSize(); size >= smallestPixelSize; --size) {
            QFont font = make(family, size);
            if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
                break;
            const QRawFont face = QRawFont::fromFont(font);
            const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("M"));
            const qreal advance = face.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics).value(0).x();
            if (advance > cell + 0.05 || face.ascent() > ascent + 0.5 || face.descent() > descent + 0.5)
                continue;
            if (leastDifference(face) >= distinctPixels)
                return face;
            break;  // smaller sizes tell them apart less
        }
    }
    return {};
}

bool marksZero(const QFont& lineFont, const QRawFont& ascii)
{
    if (ascii.isValid())
        return leastDifference(ascii, {QStringLiteral("O0")}) < distinctPixels;
    QFont shapes = lineFont;
    shapes.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont line = QRawFont::fromFont(shapes);
    return line.isValid() && leastDifference(line, {QStringLiteral("O0")}) < distinctPixels;
}

QString installAdvice(QLocale::Language language)
{
    const bool chinese = language == QLocale::Chinese;
#ifdef Q_OS_WIN
    // Every Chinese Windows has it.
    return chinese ? QStringLiteral("安装“宋体”（SimSun）字体即可对齐。")
                   : QStringLiteral("Install SimSun to line them up.");
#else
    return chinese ? QStringLiteral("安装 AR PL UMing 字体（fonts-arphic-uming）即可对齐。")
                   : QStringLiteral("Install AR PL UMing (fonts-arphic-uming) to line them up.");
#endif
}

QString latinFamily(const QString& lineFamily)
{
    const QStringList faces = asciiFamilies();
    if (faces.contains(lineFamily, Qt::CaseInsensitive))
        return lineFamily;
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : faces) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return lineFamily;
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
    qWarning("No installed font lines up Latin and Chinese columns exactly; using %s. %s",
             qPrintable(best->font.family()), qPrintable(installAdvice(QLocale::English)));
    return {best->font, false};
}

}  // namespace LineFont
