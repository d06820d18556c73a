#include "lines/LineCells.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

LineCells::LineCells()
{
    // Glyphs stay shaped between paints: every paint and every typed character reads them.
    m_layout.setCacheEnabled(true);
}

namespace {
// Where a character's ink has not been measured yet.
const QRectF unmeasured(0, 0, -1, -1);
}  // namespace

void LineCells::setText(const QString& text, const QFont& font, qreal columnWidth, const QRawFont& ascii)
{
    m_text = text;
    m_layout.clearLayout();
    m_layout.setText(text);
    m_layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    if (columnWidth > 0)
        option.setTabStopDistance(columnWidth);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    // One line, never wrapped: its width only bounds where the text may go.
    line.setLineWidth(1e6);
    line.setPosition(QPointF(0, 0));
    m_layout.endLayout();

    m_edges.resize(text.size() + 1);
    for (int k = 0; k <= text.size(); ++k)
        m_edges[k] = line.cursorToX(k);
    m_baseline = line.ascent();
    m_height = line.height();
    m_caretHeight = line.ascent() + line.descent();

    // Each character's glyphs, found by where they stand: the pen of a glyph is at its cell's edge
    // (the line is laid out without shaping or kerning), and a key draws one cell.
    m_glyphs.clear();
    m_glyphs.resize(text.size());
    m_ink.fill(unmeasured, text.size());
    for (const QGlyphRun& run : m_layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype g = 0; g < indexes.size(); ++g) {
            const int k = cellAt(positions[g].x() + 0.01);
            if (k >= count())
                continue;
            QGlyphRun glyph = run;
            glyph.setGlyphIndexes({indexes[g]});
            glyph.setPositions({positions[g]});
            // The whole run's box, as the layout gives it, is not this glyph's: let it be measured.
            glyph.setBoundingRect({});
            m_glyphs[k].append(glyph);
        }
    }

    // The printable ASCII characters from the ASCII face, in the same cells; the line is then drawn
    // as glyph runs: the font's for the rest, one of the face's for these.
    m_runs.clear();
    if (!ascii.isValid())
        return;
    QList<quint32> asciiIndexes;
    QList<QPointF> asciiPositions;
    QList<bool> fromFace(count(), false);
    for (int k = 0; k < count(); ++k) {
        if (!CellGlyphs::fromAsciiFace(text[k]))
            continue;
        const QGlyphRun glyph = CellGlyphs::centred(ascii, text[k], m_edges[k + 1] - m_edges[k]);
        if (glyph.glyphIndexes().isEmpty())
            continue;
        QGlyphRun placed = glyph;
        placed.setPositions({glyph.positions().value(0) + QPointF(m_edges[k], m_baseline)});
        m_glyphs[k] = {placed};
        fromFace[k] = true;
        asciiIndexes.append(placed.glyphIndexes());
        asciiPositions.append(placed.positions());
    }
    for (const QGlyphRun& run : m_layout.glyphRuns()) {
        QList<quint32> indexes;
        QList<QPointF> positions;
        const QList<quint32> all = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (qsizetype g = 0; g < all.size(); ++g) {
            const int k = cellAt(at[g].x() + 0.01);
            if (k < count() && fromFace[k])
                continue;
            indexes.append(all[g]);
            positions.append(at[g]);
        }
        if (indexes.isEmpty())
            continue;
        QGlyphRun kept = run;
        kept.setGlyphIndexes(indexes);
        kept.setPositions(positions);
        m_runs.append(kept);
    }
    if (!asciiIndexes.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(ascii);
        run.setGlyphIndexes(asciiIndexes);
        run.setPositions(asciiPositions);
        m_runs.append(run);
    }
}

int LineCells::cellAt(qreal x) const
{
    const auto after = std::upper_bound(m_edges.begin(), m_edges.end(), x);
    return std::clamp(int(after - m_edges.begin()) - 1, 0, count());
}

void LineCells::draw(QPainter& painter, const QColor& pen, const QList<QTextLayout::FormatRange>& selections) const
{
    painter.setPen(pen);
    if (m_runs.isEmpty()) {
        m_layout.draw(&painter, QPointF(0, 0), selections);
        return;
    }
    for (const QGlyphRun& run : m_runs)
        painter.drawGlyphRun(QPointF(0, 0), run);
    // A selection: its background, and its characters again over it in its own colour.
    for (const QTextLayout::FormatRange& range : selections) {
        const int first = std::clamp(range.start, 0, count());
        const int end = std::clamp(range.start + range.length, first, count());
        const QRectF area(m_edges[first], 0, m_edges[end] - m_edges[first], m_height);
        painter.fillRect(area, range.format.background());
        painter.save();
        painter.setClipRect(area);
        painter.setPen(range.format.foreground().color());
        for (const QGlyphRun& run : m_runs)
            painter.drawGlyphRun(QPointF(0, 0), run);
        painter.restore();
    }
}

void LineCells::drawCaret(QPainter& painter, qreal x, const QColor& colour) const
{
    // As a text editor draws it: one pixel wide, from the top of the line's ascent to the bottom of
    // its descent. Before any layout, in the painter's font.
    qreal height =
        m_height > 0 ? m_caretHeight : QFontMetricsF(painter.font()).ascent() + QFontMetricsF(painter.font()).descent();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Under a fractional scale a text editor of Qt 6.8 takes its caret down to a whole pixel (6.4's
    // does not): it shows where a font's metrics are fractional, DirectWrite's on Windows.
    const QTransform& device = painter.deviceTransform();
    if (device.type() == QTransform::TxScale && std::trunc(device.m11()) != device.m11())
        height = std::ceil(height);
#endif
    painter.fillRect(QRectF(x, 0, 1, height), colour);
}

const QList<QGlyphRun>& LineCells::glyphsOf(int k) const
{
    static const QList<QGlyphRun> none;
    return k >= 0 && k < m_glyphs.size() ? m_glyphs[k] : none;
}

QRectF LineCells::inkOf(int k) const
{
    if (k < 0 || k >= m_ink.size())
        return {};
    QRectF& ink = m_ink[k];
    if (ink == unmeasured) {
        ink = QRectF();
        for (const QGlyphRun& run : m_glyphs[k])
            ink |= run.boundingRect();
    }
    return ink;
}

namespace {
QHash<QString, CellGlyphs*> glyphSets;
}

CellGlyphs& CellGlyphs::forFont(const QFont& font, const QRawFont& ascii)
{
    const QString key = font.key();
    CellGlyphs*& set = glyphSets[key];
    if (!set)
        set = new CellGlyphs(font, ascii, QCoreApplication::instance());
    return *set;
}

QGlyphRun CellGlyphs::centred(const QRawFont& face, QChar c, qreal cell)
{
    QGlyphRun run;
    const QList<quint32> indexes = face.glyphIndexesForString(QString(c));
    if (indexes.size() != 1 || indexes.first() == 0)
        return run;
    const qreal advance = face.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics).value(0).x();
    run.setRawFont(face);
    run.setGlyphIndexes(indexes);
    // On whole pixels, as the line font's own glyphs stand: no stem blurred across two.
    run.setPositions({QPointF(std::round((cell - advance) / 2), 0)});
    return run;
}

CellGlyphs::CellGlyphs(const QFont& font, const QRawFont& ascii, QObject* parent)
    : QObject(parent)
    , m_font(font)
    , m_ascii(ascii)
{
    // Gone with the application, before the fonts its glyphs come from.
    connect(this, &QObject::destroyed, [key = font.key()] { glyphSets.remove(key); });
}

const CellGlyphs::Shaped& CellGlyphs::shaped(QChar c, qreal cell)
{
    const quint64 key = (quint64(c.unicode()) << 32) | quint32(std::max(0, qRound(cell * 64)));
    auto found = m_shaped.constFind(key);
    if (found != m_shaped.constEnd())
        return *found;

    Shaped glyphs;
    if (m_ascii.isValid() && fromAsciiFace(c)) {
        const QGlyphRun run = centred(m_ascii, c, cell);
        if (!run.glyphIndexes().isEmpty()) {
            glyphs.runs.append(run);
            glyphs.ink = run.boundingRect();
            return *m_shaped.insert(key, glyphs);
        }
    }
    const qreal width = QFontMetricsF(m_font).horizontalAdvance(c);
    if (width <= cell + 0.01) {
        // In the line's own font, where it has the character: its glyph straight from the font,
        // without laying out a text for it.
        if (!m_raw.isValid())
            m_raw = QRawFont::fromFont(m_font);
        const QList<quint32> indexes = m_raw.glyphIndexesForString(QString(c));
        if (m_raw.supportsCharacter(c) && indexes.size() == 1) {
            QGlyphRun run;
            run.setRawFont(m_raw);
            run.setGlyphIndexes(indexes);
            run.setPositions({QPointF(0, 0)});
            glyphs.runs.append(run);
            glyphs.ink = run.boundingRect();
            return *m_shaped.insert(key, glyphs);
        }
    }
    // Narrowed to its cell, or from another font: laid out as the toolkit lays out text.
    QFont font = m_font;
    if (width > cell + 0.01)
        font.setStretch(std::max(1, int(100 * cell / width)));
    QTextLayout layout(QString(c), font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    glyphs.runs = layout.glyphRuns();
    for (QGlyphRun& run : glyphs.runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= line.ascent();
        run.setPositions(positions);
    }
    return *m_shaped.insert(key, glyphs);
}

QRectF CellGlyphs::ink(QChar c, qreal left, qreal cell, qreal baseline)
{
    const QRectF ink = shaped(c, cell).ink;
    return ink.isNull() ? ink : ink.translated(left, baseline);
}

void CellGlyphs::draw(QPainter& painter, QChar c, qreal left, qreal cell, qreal baseline)
{
    for (const QGlyphRun& run : shaped(c, cell).runs)
        painter.drawGlyphRun(QPointF(left, baseline), run);
}
