#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>
#include <QVector>

// One line of text whose characters can be coloured one by one: a reference line or a typing
// line of the grid. Its events follow what the window's handlers rely on:
// - changed: after every real change of the text, by the user or by setText, synchronously and
//   nested inside the statement that made it; colouring and caret moves raise none.
// - keyDown: before a key acts; setting *key to 0 cancels the key.
// - mouseUp: after a button is released and the caret placed (unless the mouse doesn't place it).
// - gotFocus: whenever the box receives the focus, also from setFocus().
// A tab takes one column, the width of a single-byte character, and is drawn as a small arrow.
class LineBox : public QTextEdit {
    Q_OBJECT

public:
    LineBox(int index, QWidget* parent = nullptr);

    int index() const { return m_index; }

    QString text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    void setText(const QString& text);
    // Removes the characters from `length` on, keeping the colours of the others; a change like
    // any other.
    void truncate(int length);
    // Adds `text` at the end as typing would, the caret after it; a change like any other.
    void typeAtEnd(const QString& text);

    // The caret's position (the start of a selection) and the selection's length.
    int selStart() const;
    void setSelStart(int position);
    int selLength() const;
    // Colours characters [position, position + count) without touching the caret.
    void setCharColor(int position, int count, const QColor& color);
    QColor charColor(int position) const;
    // Draws the colours given so far. While the line reports a change they are otherwise drawn
    // once the handling is over, which a modal box shown from inside it puts off until it closes.
    void showColours();

    // True while some line box is applying an input method's event.
    static bool handlingInputMethod();

    // A locked line takes no input: keys, pastes and input methods' commits are dropped, and no
    // composition is shown in it. Locking it ends a composition under way.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    // Where input only ever goes at the end of the line, the mouse neither places the caret nor
    // selects; clicks still give the focus and raise mouseUp.
    void setMousePlacesCaret(bool places) { m_mousePlacesCaret = places; }

    // True while an input method shows an uncommitted composition in the line.
    bool isComposing() const;
    // Ends a composition under way without taking any of it as input, and has the input method
    // drop it too.
    void discardComposition();

    // The distance between tab stops: one column of the line's font.
    void setColumnWidth(qreal width);

    // The x positions where the line's characters begin, and where the last ends, as laid out.
    QList<qreal> cellEdges() const;
    // For a typing line: every character is drawn in the cell of the character of `reference`
    // above it, whatever its own width (a half-width comma fills the cell of a full-width one, a
    // full-width character is narrowed to a half-width cell), so that whatever is typed stays
    // under what it was meant to be. Only the drawing changes: the text is as typed.
    void followCells(LineBox* reference);
    // The reference line's text has changed.
    void updateCells();
    const LineBox* reference() const { return m_reference; }

    QColor backColor() const;
    void setBackColor(const QColor& color);
    QColor foreColor() const;
    void setForeColor(const QColor& color);

Q_SIGNALS:
    void changed(LineBox* box);
    void keyDown(LineBox* box, int* key, Qt::KeyboardModifiers modifiers);
    void mouseUp(LineBox* box);
    void gotFocus(LineBox* box);
    // An input method has begun to show a composition.
    void composing(LineBox* box);
    // Text typed or committed into the line while it is locked, and dropped.
    void inputRefused(LineBox* box);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void onTextChanged();
    void clearComposition();
    void drawTabs();
    void setTabStops(bool set);

    const int m_index;
    QString m_text;             // the text as last reported by changed()
    QVector<QColor> m_colours;  // of each character; invalid where it has the line's own colour
    int m_reporting = 0;        // depth of changed() signals under way
    bool m_locked = false;
    bool m_discarding = false;  // input method events now end a composition, nothing else
    bool m_mousePlacesCaret = true;
    LineBox* m_reference = nullptr;
    QList<qreal> m_cells;  // the reference line's cell edges
    bool m_hasTabStops = false;
    class CellFormats* m_cellFormats = nullptr;
    friend class CellFormats;
};
