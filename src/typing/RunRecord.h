#pragma once

#include <QList>
#include <QString>

// What happened in a run, character by character: each character committed to a typing line
// (typed, pasted, or part of an input method's phrase) and each taken back (Backspace, a word
// deleted at once, an input method's correction). It grows with what is typed, not with time: 24
// bytes a character, a few megabytes for hours of typing.
struct RunEvent {
    enum class Kind : quint8 {
        Typed,
        TakenBack,
    };
    qint64 ms = 0;  // since Begin
    int line = 0;
    int column = 0;
    char16_t reference = 0;  // the character above; 0 where there is none
    char16_t typed = 0;
    Kind kind = Kind::Typed;

    // Typed equals the reference (for one taken back: it did).
    bool right() const { return reference != 0 && typed == reference; }
    bool operator==(const RunEvent&) const = default;
};

using RunRecord = QList<RunEvent>;
