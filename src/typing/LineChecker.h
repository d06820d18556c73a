#pragma once

#include <QString>

// What checking needs of the grid of line pairs. Writing a typing line's text raises its change
// at once, nested; giving a typing line the focus raises its got-focus at once, nested, unless it
// has the focus already.
class CheckedLines {
public:
    virtual ~CheckedLines() = default;

    virtual int lineCount() const = 0;
    virtual QString referenceText(int i) const = 0;
    virtual QString typedText(int i) const = 0;
    // Cuts the typing line to its first `length` characters, keeping their colours.
    virtual void cutTyped(int i, int length) = 0;
    virtual bool isTypingShown(int i) const = 0;
    virtual void colourTyped(int i, int position, int count, bool right) = 0;
    virtual void beep() = 0;
    virtual void unlockTyping(int i) = 0;
    virtual void focusTyping(int i) = 0;
    virtual void moveCaretToEnd(int i) = 0;
    virtual bool isStopEnabled() const = 0;
    virtual void stop() = 0;
};

// Checks each typing line against the reference line above it as it changes: every character
// once, green when right, red with a beep when wrong; cuts input that runs past the reference;
// passes the input on when a line is complete, and ends the run after the last one. Between
// events the caret stays at the end of the first unfinished line.
class LineChecker {
public:
    explicit LineChecker(CheckedLines& lines);

    // Handlers of the typing line i.
    void change(int i);
    // Returns true when the key is to be cancelled.
    bool keyDown(int i, int key) const;
    void mouseUp(int i);
    void typingGotFocus(int i);
    // Handler of the reference line i.
    void referenceGotFocus(int i);

    // A new run checks from the first character typed.
    void reset();

    int curLength() const { return CurLength; }
    int doneLength() const { return DoneLength; }

private:
    bool isComplete(int i) const;

    CheckedLines& m_lines;
    int CurLength = 0;   // length of the current typing line as last seen
    int DoneLength = 0;  // leading characters of it already checked and coloured
    int m_checkedLine = -1;
    QString m_checkedText;  // the text those DoneLength characters were checked in
};
