// How a line is drawn: a reference line as its laid-out text; a typing line cell by cell, each
// character in the cell of the one above it, then a composition and the caret.
#include "lines/LineBox.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

void LineBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_back);
    if (m_kind == Kind::Reference) {
        QList<QTextLayout::FormatRange> selections;
        if (selectionLength() > 0) {
            QTextCharFormat selected;
            selected.setBackground(palette().brush(QPalette::Highlight));
            selected.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append({selectionStart(), selectionLength(), selected});
        }
        m_cells.draw(painter, m_fore, selections);
        for (qsizetype k = m_text.indexOf(QLatin1Char('\t')); k >= 0; k = m_text.indexOf(QLatin1Char('\t'), k + 1))
            drawTab(painter, int(k), m_fore);
        if (m_marksZero) {
            for (qsizetype k = m_text.indexOf(QLatin1Char('0')); k >= 0; k = m_text.indexOf(QLatin1Char('0'), k + 1)) {
                const bool selected = k >= selectionStart() && k < selectionStart() + selectionLength();
                drawZeroMark(painter, m_cells.inkOf(int(k)),
                             selected ? palette().color(QPalette::HighlightedText) : m_fore);
            }
        }
        return;
    }
    drawTyped(painter, event->rect());
    if (isComposing()) {
        drawComposition(painter);
    } else if (showsCaret()) {
        painter.setPen(m_fore);
        cells().drawCaret(painter, cellEdge(length()), m_fore);
    }
}

void LineBox::drawTyped(QPainter& painter, const QRect& area)
{
    const LineCells& cells = this->cells();
    const QList<qreal>& edges = cells.edges();
    const int shown = std::min(length(), cells.count());
    // Only the cells the paint reaches: a key repaints one.
    const int first =
        int(std::upper_bound(edges.begin(), edges.begin() + shown, qreal(area.left()) - 1) - edges.begin()) - 1;
    for (int k = std::max(0, first); k < shown && edges[k] <= area.right() + 1; ++k) {
        const QChar c = m_text.at(k);
        const QColor colour = characterColour(k);
        if (c != cells.text().at(k))
            painter.fillRect(wrongMark(k), colour);
        if (c == QLatin1Char('\t')) {
            drawTab(painter, k, colour);
            continue;
        }
        if (c.isSpace())
            continue;
        painter.setPen(colour);
        if (c == cells.text().at(k)) {
            // A cell beside the ones a key changed shares a pixel with them where its edge falls
            // inside one: its glyph is drawn again only where it has ink in that pixel.
            if (!QRectF(area).intersects(cells.inkOf(k)))
                continue;
            // The reference's own glyphs, exactly where the line above has them.
            for (const QGlyphRun& run : cells.glyphsOf(k))
                painter.drawGlyphRun(QPointF(0, 0), run);
            if (m_marksZero && c == QLatin1Char('0'))
                drawZeroMark(painter, cells.inkOf(k), colour);
        } else {
            // Found by the font's key, which is costly to make: once per font.
            if (!m_wrongGlyphs)
                m_wrongGlyphs = &CellGlyphs::forFont(font(), m_ascii);
            // Inside its cell, whatever font it comes from: a box for a character no font has is
            // wider than the cell, and would cover the next character. On whole device pixels: a
            // cell edge inside a pixel (at 1.5x) keeps that pixel whole.
            const qreal scale = devicePixelRatioF();
            const qreal left = std::floor(edges[k] * scale) / scale;
            const qreal right = std::ceil(edges[k + 1] * scale) / scale;
            const QRectF cell(left, 0, right - left, height());
            const qreal width = edges[k + 1] - edges[k];
            // Clipped only where it needs to be: a clip makes the painter set up spans for every
            // row of the window, which costs more than the glyph.
            if (const QRectF ink = m_wrongGlyphs->ink(c, edges[k], width, cells.baseline());
                !ink.isNull() && cell.contains(ink)) {
                m_wrongGlyphs->draw(painter, c, edges[k], width, cells.baseline());
            } else {
                painter.save();
                painter.setClipRect(cell);
                m_wrongGlyphs->draw(painter, c, edges[k], width, cells.baseline());
                painter.restore();
            }
            if (m_marksZero && c == QLatin1Char('0'))
                drawZeroMark(painter, m_wrongGlyphs->ink(c, edges[k], width, cells.baseline()), colour);
        }
    }
}

QRectF LineBox::wrongMark(int k) const
{
    // Below the baseline where the font draws its underline, at least a pixel clear of the glyph,
    // and inside the line; a pixel short of the cell at each side, so that marks side by side are
    // told apart.
    const QFontMetricsF metrics(font());
    const qreal thickness = std::max<qreal>(1, std::round(metrics.lineWidth()));
    const qreal top = std::min(cells().baseline() + std::max<qreal>(1, metrics.underlinePos()), height() - thickness);
    const qreal left = cellEdge(k) + 1;
    const qreal right = cellEdge(k + 1) - 1;
    return {left, top, std::max<qreal>(1, right - left), thickness};
}

void LineBox::drawZeroMark(QPainter& painter, const QRectF& ink, const QColor& colour) const
{
    // A dot inside the zero's counter, a third of its ink each way, on whole device pixels: the
    // dotted zero of programmers' faces, in the character's own colour.
    if (ink.isEmpty())
        return;
    const qreal scale = devicePixelRatioF();
    const qreal width = std::max<qreal>(1, std::round(ink.width() * scale / 3));
    const qreal height = std::max<qreal>(1, std::round(ink.height() * scale / 3));
    const qreal x = std::round(ink.center().x() * scale - width / 2);
    const qreal y = std::round(ink.center().y() * scale - height / 2);
    painter.fillRect(QRectF(x / scale, y / scale, width / scale, height / scale), colour);
}

void LineBox::drawTab(QPainter& painter, int k, const QColor& colour) const
{
    // A tab is blank space on its own: an arrow across its column, in the character's colour, shows
    // that there is one to type.
    const QFontMetricsF metrics(font());
    const qreal left = cellEdge(k);
    const qreal right = cellEdge(k + 1);
    const qreal y = metrics.ascent() - metrics.xHeight() / 2;
    const qreal head = std::max<qreal>(1.5, (right - left) / 3);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, std::max<qreal>(1, metrics.lineWidth())));
    painter.drawLine(QPointF(left + 1, y), QPointF(right - 1, y));
    painter.drawLine(QPointF(right - 1 - head, y - head), QPointF(right - 1, y));
    painter.drawLine(QPointF(right - 1 - head, y + head), QPointF(right - 1, y));
    painter.restore();
}

QRectF LineBox::compositionRect() const
{
    if (!isComposing())
        return {};
    const qreal width = QFontMetricsF(font()).horizontalAdvance(m_preedit);
    qreal left = cellEdge(length());
    // A composition longer than what is left of the line is drawn over its end, all of it in sight.
    if (left + width > this->width())
        left = std::max<qreal>(0, this->width() - width);
    return {left, 0, width, qreal(height())};
}

void LineBox::drawComposition(QPainter& painter)
{
    // Drawn plain, in the line's own colour, with the input method's own marks: it is not input yet,
    // and neither checked nor coloured.
    QTextLayout layout(m_preedit, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(m_preeditFormats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const QRectF area = compositionRect();
    painter.fillRect(area, m_back);
    painter.setPen(m_fore);
    layout.draw(&painter, area.topLeft());
    if (showsCaret() && m_preeditCaretShown)
        layout.drawCursor(&painter, area.topLeft(), m_preeditCaret, 1);
}
