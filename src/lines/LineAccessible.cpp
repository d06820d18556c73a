/*
 * Answers accessibility clients from one LineBox and passes their requests on to it, keeping no
 * text, caret or selection of its own, so each answer reflects the line as it is when asked.
 * accessibleLine makes the object for a widget, and interface_cast then offers text access, plus
 * editing if the line's kind allows it. Offsets count UTF-16 units from 0, and end offsets are
 * exclusive. Requests to select or move the caret all end in setSelection; edits go through the
 * line's own eraseFrom and input.
 */
#include "lines/LineAccessible.h"

#include "lines/LineBox.h"

#include <algorithm>

LineAccessible::LineAccessible(LineBox* line)
    : QAccessibleWidget(line, QAccessible::EditableText)
{
}

LineBox* LineAccessible::line() const
{
    // The cast holds because the constructor accepts nothing but a LineBox.
    return static_cast<LineBox*>(widget());
}

void* LineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base at its own address in the object, so the pointer must be
    // cast to that base before it becomes a void pointer.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && line()->kind() == LineBox::Kind::Typing)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return line()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State LineAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = line()->kind() == LineBox::Kind::Typing;
    // A locked typing line reports both editable and readOnly: its kind takes text, but not at
    // present.
    state.readOnly = line()->kind() == LineBox::Kind::Reference || line()->isLocked();
    state.selectableText = true;
    state.multiLine = false;
    return state;
}

void LineAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex == 0 && line()->selectionLength() > 0) {
        *startOffset = line()->selectionStart();
        *endOffset = line()->selectionStart() + line()->selectionLength();
    }
}

int LineAccessible::selectionCount() const
{
    return line()->selectionLength() > 0 ? 1 : 0;
}

void LineAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void LineAccessible::removeSelection(int selectionIndex)
{
    // Collapsing to 0, 0 also puts the reported cursor back at the start.
    if (selectionIndex == 0)
        setSelection(0, 0, 0);
}

void LineAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // Only a reference line selects; a typing line's caret stays at its end.
    if (selectionIndex == 0 && line()->kind() == LineBox::Kind::Reference)
        line()->select(startOffset, endOffset);
}

int LineAccessible::cursorPosition() const
{
    // For a typing line this is its length. For a reference line it is the right end of the
    // selection, even when the mouse was dragged leftwards.
    return line()->selectionStart() + line()->selectionLength();
}

void LineAccessible::setCursorPosition(int position)
{
    setSelection(0, position, position);
}

QString LineAccessible::text(int startOffset, int endOffset) const
{
    const QString& text = line()->text();
    // A negative end means the end of the line. The end is settled first because it is the upper
    // bound for the start: with "abcde", 3 to -1 gives "de", and 4 to 2 gives an empty string.
    if (endOffset < 0 || endOffset > text.size())
        endOffset = int(text.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return text.mid(startOffset, endOffset - startOffset);
}

int LineAccessible::characterCount() const
{
    return line()->length();
}

QRect LineAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= line()->length())
        return {};
    // There is one edge more than there are characters, so offset + 1 is valid for the last one
    // too.
    const QList<qreal> edges = line()->cellEdges();
    const QRectF cell(edges[offset], 0, edges[offset + 1] - edges[offset], line()->height());
    return cell.toAlignedRect().translated(line()->mapToGlobal(QPoint(0, 0)));
}

int LineAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = line()->mapFromGlobal(point);
    if (!line()->rect().contains(local))
        return -1;
    const QList<qreal> edges = line()->cellEdges();
    // Finds the first edge right of the point; the cell begins one edge earlier. With edges 0, 10,
    // 20, x = 10 gives cell 1, while x = 25 gives 2, which is past the last character and so -1.
    const auto after = std::upper_bound(edges.begin(), edges.end(), qreal(local.x()));
    const int k = int(after - edges.begin()) - 1;
    return k < line()->length() ? std::max(0, k) : -1;
}

void LineAccessible::scrollToSubstring(int, int)
{
    // A line never scrolls: all of it is always in view.
}

QString LineAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset >= line()->length())
        return {};
    // A run of one colour: a typist's right (green) or wrong (red) characters, or the line's own.
    const QColor colour = line()->characterColour(offset);
    // Grows the run both ways from offset: with two green characters then two red, offset 3 gives
    // 2 to 4.
    int start = offset;
    while (start > 0 && line()->characterColour(start - 1) == colour)
        --start;
    int end = offset + 1;
    while (end < line()->length() && line()->characterColour(end) == colour)
        ++end;
    *startOffset = start;
    *endOffset = end;
    // In the names the accessibility bridge knows (IAccessible2's), which AT-SPI reads as fg-color
    // and bg-color.
    const QColor back = line()->backgroundColour();
    return QStringLiteral("background-color:rgb(%1,%2,%3);color:rgb(%4,%5,%6);")
        .arg(back.red())
        .arg(back.green())
        .arg(back.blue())
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue());
}

void LineAccessible::deleteText(int startOffset, int endOffset)
{
    // A range that stops short of the line's end is ignored, since removing it would change the
    // middle of the line.
    if (endOffset >= line()->length())
        line()->eraseFrom(startOffset);
}

void LineAccessible::insertText(int offset, const QString& text)
{
    if (offset >= line()->length())
        line()->input(text);
}

void LineAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (endOffset < line()->length())
        return;
    line()->eraseFrom(startOffset);
    line()->input(text);
}

QAccessibleInterface* accessibleLine(const QString& className, QObject* object)
{
    // The type is checked before the cast; a null result leaves the object to Qt's other
    // factories.
    if (className == QLatin1String("LineBox") && object && object->isWidgetType())
        return new LineAccessible(static_cast<LineBox*>(object));
    return nullptr;
}
