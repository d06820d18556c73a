#pragma once

#include "typing/RunRecord.h"

#include <QList>
#include <QString>
#include <QStringView>

// A stretch of typed characters that are all right or all wrong.
struct CheckedRun {
    int start = 0;
    int length = 0;
    bool right = false;

    bool operator==(const CheckedRun&) const = default;
};

// The typed characters from position `from` on, each compared with the reference character at the
// same position (exactly: case and width count), in runs of right and wrong characters. A typed
// character with no reference character above it is wrong.
QList<CheckedRun> checkCharacters(QStringView reference, QStringView typed, int from);

// What checking needs of the grid of line pairs. Writing a typing line's text raises its change
// at once, nested; giving a typing line the focus raises its focus handling at once, nested,
// unless it has the focus already.
class CheckedLines {
public:
    virtual ~CheckedLines() = default;

    virtual int pairsInPlay() const = 0;
    virtual QString referenceText(int i) const = 0;
    virtual QString typedText(int i) const = 0;
    // Cuts the typing line to its first `length` characters, keeping their colours.
    virtual void cutTyped(int i, int length) = 0;
    // Adds `text` at the end of typing line i, as typed there, with its caret after it.
    virtual void typeAtEnd(int i, const QString& text) = 0;
    // Whether the change being handled is an input method's commit (a phrase typed at once), as
    // opposed to a paste or the program's own write.
    virtual bool isInputMethodCommit() const = 0;
    virtual bool isTypingShown(int i) const = 0;
    virtual void colourTyped(int i, const CheckedRun& run) = 0;
    virtual void unlockTyping(int i) = 0;
    virtual void focusTyping(int i) = 0;
};

// What checking needs of the run: whether one is under way, a beep for each wrong character, and
// its end once the last line is complete.
class CheckingRun {
public:
    virtual ~CheckingRun() = default;

    virtual bool isRunning() const = 0;
    // Milliseconds since Begin, for the run's record.
    virtual qint64 runMilliseconds() const = 0;
    virtual void beep() = 0;
    virtual void finish() = 0;
};

// Checks each typing line against the reference line above it as it changes: every character
// once, green when right, red with a beep when wrong; cuts input that runs past the reference (an
// input method's phrase goes on into the next line); passes the input on when a line is complete,
// and ends the run after the last one. Between events the focus stays in the first unfinished line
// (a line's input only ever goes at its end: the lines see to that).
class LineChecker {
public:
    LineChecker(CheckedLines& lines, CheckingRun& run);

    // Handlers of typing line i.
    void typingChanged(int i);
    void typingFocused(int i);
    // Handler of reference line i.
    void referenceFocused(int i);

    // A new run checks from the first character typed, and starts a new record.
    void reset();
    // What the run did, character by character: kept after it ends, until the next Begin.
    const RunRecord& record() const { return m_record; }

    // The first typing line from `from` on that is not complete; pairsInPlay() if there is none.
    int firstUnfinished(int from) const;

    int typedLength() const { return m_typedLength; }
    int checkedLength() const { return m_checkedLength; }

private:
    bool isComplete(int i) const;
    void recordTakenBack(int i, const QString& reference, qsizetype from, qsizetype to);
    void recordTyped(int i, const QString& reference, const QString& typed, const CheckedRun& run);

    CheckedLines& m_lines;
    CheckingRun& m_run;
    int m_typedLength = 0;    // length of the current typing line as last seen
    int m_checkedLength = 0;  // leading characters of it already checked and coloured
    int m_checkedLine = -1;
    QString m_checkedText;  // the text those characters were checked in
    RunRecord m_record;
};
