#pragma once

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QObject>
#include <QRawFont>
#include <QTextLayout>
#include <QVector>

class QPainter;

// The cells of a line: its text laid out once in the line's font (a tab takes one column), where
// each character begins and ends, and the drawing of the whole line. A typing line takes its cells
// from the reference line above it.
class LineCells {
public:
    LineCells();

    // Lays `text` out anew; `columnWidth` is the distance between tab stops (one column), 0 for the
    // font's own. Where `ascii` is valid, the printable ASCII characters are drawn in it, each in the
    // middle of the cell the font gives it.
    void setText(const QString& text, const QFont& font, qreal columnWidth, const QRawFont& ascii = {});
    const QString& text() const { return m_text; }
    int count() const { return int(m_text.size()); }

    // Where character k begins; edges()[count()] is where the last ends.
    const QList<qreal>& edges() const { return m_edges; }
    // The first character whose cell reaches past x (count() past the last).
    int cellAt(qreal x) const;
    qreal baseline() const { return m_baseline; }
    qreal lineHeight() const { return m_height; }

    // The whole text in `pen`, with `selections` (a mouse selection) over it.
    void draw(QPainter& painter, const QColor& pen, const QList<QTextLayout::FormatRange>& selections = {}) const;
    // A caret one pixel wide at x, as a text editor draws it.
    void drawCaret(QPainter& painter, qreal x, const QColor& colour) const;
    // The glyphs of character k exactly where the line draws them.
    const QList<QGlyphRun>& glyphsOf(int k) const;
    // Where those glyphs may put ink: their boxes, half a pixel wider at each side for a glyph
    // placed between pixels. Empty for a character with no glyph.
    QRectF inkOf(int k) const;

private:
    QString m_text;
    QTextLayout m_layout;
    QList<qreal> m_edges{0};
    qreal m_baseline = 0;
    qreal m_height = 0;
    qreal m_caretHeight = 0;
    QVector<QList<QGlyphRun>> m_glyphs;  // of each character
    mutable QVector<QRectF> m_ink;       // of each character, measured when first asked for
    QList<QGlyphRun> m_runs;             // the whole line's, where some come from an ASCII face
};

// Single characters drawn into a cell of a given width, for typed characters that differ from the
// one above them: a character wider than its cell is narrowed to it, a narrower one starts at the
// cell's left edge. The glyphs of each character are shaped once and kept, for every line of the
// font (the typist's mistakes repeat).
class CellGlyphs : public QObject {
public:
    // The one set for `font`, kept as long as the application runs; `ascii` as for LineCells.
    static CellGlyphs& forFont(const QFont& font, const QRawFont& ascii = {});

    // Whether `c` is drawn from an ASCII face, where there is one.
    static bool fromAsciiFace(QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; }
    // The glyph of `c` in `face`, its pen in the middle of a cell `cell` wide starting at x = 0.
    static QGlyphRun centred(const QRawFont& face, QChar c, qreal cell);

    // Draws `c` with its baseline at `baseline`, its cell from `left`, `cell` wide.
    void draw(QPainter& painter, QChar c, qreal left, qreal cell, qreal baseline);
    // Where that puts ink; null where it is not known (a glyph another font draws).
    QRectF ink(QChar c, qreal left, qreal cell, qreal baseline);

private:
    CellGlyphs(const QFont& font, const QRawFont& ascii, QObject* parent);

    struct Shaped {
        QList<QGlyphRun> runs;  // positions relative to the pen at the start of the baseline
        QRectF ink;             // relative to the same pen; null where not known
    };
    const Shaped& shaped(QChar c, qreal cell);

    QFont m_font;
    QRawFont m_ascii;
    QRawFont m_raw;                   // the line font's own, made at the first character drawn from it
    QHash<quint64, Shaped> m_shaped;  // by character and the cell's width in 1/64 px
};
