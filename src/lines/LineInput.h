#pragma once

#include <QString>
#include <QStringView>

class QKeyEvent;

// The one rule of a typing line: input only ever goes at its end. Characters are added after the
// last; Backspace takes the last one back and Ctrl+Backspace the last word; a paste or an input
// method's commit is added whole. Nothing else a key could do (move a caret, select, undo, a new
// line) exists.
struct LineEdit {
    int keep = -1;  // characters kept from the start; -1 when nothing changes
    QString added;  // then added at the end

    bool changes() const { return keep >= 0; }
};

// What `key` does to a line holding `text`.
LineEdit editForKey(const QKeyEvent& key, QStringView text);
// `added` put at the end of `text`, without line breaks (a line holds one line, wherever a paste
// came from).
LineEdit appendedEdit(QStringView text, QString added);
// Whether `key` would type text (a printable character, a tab), whether or not it can.
bool typesText(const QKeyEvent& key);
