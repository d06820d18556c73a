#include "lines/LineInput.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QTextBoundaryFinder>

namespace {

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// Where the last character begins: a character outside the BMP is two code units.
qsizetype lastCharacter(QStringView text)
{
    qsizetype k = text.size() - 1;
    if (k > 0 && text.at(k).isLowSurrogate() && text.at(k - 1).isHighSurrogate())
        --k;
    return k;
}

// Where the word before the end begins, blanks after it included, as editors delete words.
qsizetype lastWord(QStringView text)
{
    qsizetype k = text.size();
    while (k > 0 && text.at(k - 1).isSpace())
        --k;
    if (k == 0)
        return 0;
    const QString prefix = text.left(k).toString();
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, prefix);
    words.setPosition(k);
    const qsizetype start = words.toPreviousBoundary();
    return start < 0 ? 0 : start;
}

}  // namespace

bool typesText(const QKeyEvent& key)
{
    // Alt (not AltGr, which types characters of its own) and Super make a key a command; Control
    // makes it a shortcut or a control character.
    if (key.modifiers() & (Qt::AltModifier | Qt::MetaModifier | Qt::ControlModifier))
        return false;
    if (key.key() == Qt::Key_Tab)
        return true;
    const QString text = key.text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

LineEdit editForKey(const QKeyEvent& key, QStringView text)
{
    // Deleting a word is Backspace with a modifier wherever Qt knows the binding; asking the
    // platform's bindings for every letter typed would cost more than the letter's checking.
    if (key.key() == Qt::Key_Backspace && key.matches(QKeySequence::DeleteStartOfWord))
        return text.isEmpty() ? LineEdit{} : LineEdit{int(lastWord(text)), {}};
    // Backspace alone, or with Shift as text editors take it too.
    if (key.key() == Qt::Key_Backspace && !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return text.isEmpty() ? LineEdit{} : LineEdit{int(lastCharacter(text)), {}};
    if (!typesText(key))
        return {};
    // Tab is a character of English texts: typed, never a move to another line.
    return appendedEdit(text, key.key() == Qt::Key_Tab ? QStringLiteral("\t") : key.text());
}

LineEdit appendedEdit(QStringView text, QString added)
{
    added.removeIf(isLineBreak);
    if (added.isEmpty())
        return {};
    return {int(text.size()), added};
}
