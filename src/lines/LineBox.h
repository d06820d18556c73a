#pragma once

#include "lines/LineCells.h"

#include <QBasicTimer>
#include <QColor>
#include <QString>
#include <QTextLayout>
#include <QVector>
#include <QWidget>

// One line of the grid: a reference line, or a typing line beneath one. Its events follow what the
// grid's handlers rely on:
// - changed: after every real change of the text, by the user or by the program, synchronously
//   and nested inside the statement that made it; colouring raises none.
// - keyPressed: before a key acts.
// - mouseUp: after a mouse button is released over the line.
// - gotFocus: whenever the line receives the focus, also from setFocus().
// A typing line's input only ever goes at its end (LineInput), where its caret always is; each
// typed character is drawn in the cell of the reference character above it. A reference line
// takes no input; the mouse selects in it, and a selection is copied. A tab takes one column and is
// drawn as a small arrow.
class LineBox : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Reference, Typing };
    LineBox(Kind kind, int index, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // The face the printable ASCII characters are drawn in, where the line font draws some alike
    // (LineFont::asciiFace); set before the first text.
    void setAsciiFace(const QRawFont& face) { m_ascii = face; }
    // A dot in the middle of each 0, where no face draws 0 and O apart (LineFont::marksZero).
    void setMarksZero(bool marks) { m_marksZero = marks; }
    int index() const { return m_index; }

    const QString& text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    void setText(const QString& text);
    // Removes the characters from `length` on, keeping the colours of the others; a change like
    // any other.
    void truncate(int length);
    // Adds `text` at the end as typing would; a change like any other.
    void typeAtEnd(const QString& text);

    // Input as a typist gives it, unlike the writes above: only at the end, line breaks dropped,
    // nothing while the line is locked (a paste, assistive technology).
    void input(const QString& text);
    // Takes back the characters from `position` on, as Backspace does, unless the line is locked.
    void eraseFrom(int position);

    // The caret's position, or where a mouse selection starts, and the selection's length. A
    // typing line's caret is always at its end.
    int selectionStart() const;
    int selectionLength() const;
    QString selectedText() const;

    // Colours characters [position, position + count).
    void setCharacterColour(int position, int count, const QColor& color);
    QColor characterColour(int position) const;

    // True while some line is applying an input method's event.
    static bool handlingInputMethod();

    // A locked line takes no input: keys, pastes and input methods' commits are dropped, and no
    // composition is shown in it. Locking it ends a composition under way.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    // True while an input method shows an uncommitted composition in the line.
    bool isComposing() const { return !m_preedit.isEmpty(); }
    QString composition() const { return m_preedit; }
    // Ends a composition under way without taking any of it as input, and has the input method
    // drop it too.
    void discardComposition();

    // The distance between tab stops: one column of the line's font.
    void setColumnWidth(qreal width);

    // The x positions where the line's characters begin, and where the last ends, as drawn.
    QList<qreal> cellEdges() const;
    // Where the glyph of character k may put ink, as the line draws it from its reference.
    QRectF glyphInk(int k) const;
    // Typing lines: the mark under typed character k where it is wrong (besides its colour, for a
    // typist who can't tell red from green): a line under its cell, in its colour.
    QRectF wrongMark(int k) const;
    // Where the caret is drawn (also where a composition's caret is).
    QRect caretRect() const;
    // For a typing line: every character is drawn in the cell of the character of `reference`
    // above it, whatever its own width (a half-width comma fills the cell of a full-width one, a
    // full-width character is narrowed to a half-width cell), so that whatever is typed stays
    // under what it was meant to be. Only the drawing changes: the text is as typed.
    // Drawn again whenever the reference line changes (LineBox::changed).
    void followCells(LineBox* reference);

    QColor backgroundColour() const { return m_back; }
    void setBackgroundColour(const QColor& color);
    QColor textColour() const { return m_fore; }
    void setTextColour(const QColor& color);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    void changed(LineBox* box);
    void keyPressed(LineBox* box);
    void mouseUp(LineBox* box);
    void gotFocus(LineBox* box);
    // An input method has begun to show a composition.
    void composing(LineBox* box);
    // Text typed or committed into the line while it is locked, and dropped.
    void inputRefused(LineBox* box);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Every change of the text goes through here: the first `keep` characters stay, `added` follows.
    void replaceEnd(int keep, const QString& added);
    const LineCells& cells() const;
    qreal cellEdge(int k) const;
    void drawTyped(QPainter& painter, const QRect& area);
    void drawTab(QPainter& painter, int k, const QColor& colour) const;
    void drawZeroMark(QPainter& painter, const QRectF& ink, const QColor& colour) const;
    void drawComposition(QPainter& painter);
    QRectF compositionRect() const;
    void updateCharacters(int from, int to);
    void updateCaret();
    void restartBlink();
    bool showsCaret() const;
    void select(int anchor, int position);
    static void copySelection();
    void clearComposition();

    const Kind m_kind;
    const int m_index;
    QString m_text;
    QVector<QColor> m_colours;  // of each character; invalid where it has the line's own colour
    QColor m_back = Qt::white;
    QColor m_fore = Qt::black;
    bool m_locked = false;
    bool m_discarding = false;  // input method events now end a composition, nothing else
    qreal m_columnWidth = 0;

    LineCells m_cells;                    // a reference line's own text
    LineBox* m_reference = nullptr;       // a typing line's reference line, whose cells it uses
    CellGlyphs* m_wrongGlyphs = nullptr;  // where characters unlike the reference's are drawn from
    QRawFont m_ascii;                     // the printable ASCII characters' face, where valid
    bool m_marksZero = false;

    QString m_preedit;
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;
    QList<QTextLayout::FormatRange> m_preeditFormats;

    QBasicTimer m_blink;
    bool m_caretOn = true;

    int m_anchor = 0;  // a reference line's mouse selection
    int m_position = 0;
    bool m_selecting = false;
    QBasicTimer m_tripleClick;  // a press this soon after a double-click selects the whole line

    friend class LineAccessible;
};
