#include "lines/LineCells.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

#include <algorithm>

LineCells::LineCells()
{
    // Glyphs stay shaped between paints: every paint and every typed character reads them.
    m_layout.setCacheEnabled(true);
}

void LineCells::setText(const QString& text, const QFont& font, qreal columnWidth)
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
            m_glyphs[k].append(glyph);
        }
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
    m_layout.draw(&painter, QPointF(0, 0), selections);
}

void LineCells::drawCaret(QPainter& painter, qreal x, const QColor& colour) const
{
    // As a text editor draws it: one pixel wide, from the top of the line's ascent to the bottom of
    // its descent. Before any layout, in the painter's font.
    const qreal height =
        m_height > 0 ? m_caretHeight : QFontMetricsF(painter.font()).ascent() + QFontMetricsF(painter.font()).descent();
    painter.fillRect(QRectF(x, 0, 1, height), colour);
}

const QList<QGlyphRun>& LineCells::glyphsOf(int k) const
{
    static const QList<QGlyphRun> none;
    return k >= 0 && k < m_glyphs.size() ? m_glyphs[k] : none;
}

namespace {
QHash<QString, CellGlyphs*> glyphSets;
}

CellGlyphs& CellGlyphs::forFont(const QFont& font)
{
    const QString key = font.key();
    CellGlyphs*& set = glyphSets[key];
    if (!set)
        set = new CellGlyphs(font, QCoreApplication::instance());
    return *set;
}

CellGlyphs::CellGlyphs(const QFont& font, QObject* parent)
    : QObject(parent)
    , m_font(font)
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

    const qreal width = QFontMetricsF(m_font).horizontalAdvance(c);
    Shaped glyphs;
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

void CellGlyphs::draw(QPainter& painter, QChar c, qreal left, qreal cell, qreal baseline)
{
    for (const QGlyphRun& run : shaped(c, cell).runs)
        painter.drawGlyphRun(QPointF(left, baseline), run);
}
