#pragma once

#include <QAccessibleWidget>

class LineBox;

// What screen readers read of a line over the accessibility bus: its text, each character's place
// and colour, the caret, a reference line's selection; every change as an insert or a removal at
// the line's end. Assistive technology may type into a typing line as a typist does: only at the
// end, never while it is locked.
class LineAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit LineAccessible(LineBox* line);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    LineBox* line() const;
};

// Installed with QAccessible::installFactory: the interface of each LineBox.
QAccessibleInterface* accessibleLine(const QString& className, QObject* object);
