#include "LineChecker.h"

#include <qnamespace.h>

#include <algorithm>

namespace {

qsizetype commonPrefix(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a.at(i) == b.at(i))
        ++i;
    return i;
}

}  // namespace

LineChecker::LineChecker(CheckedLines& lines)
    : m_lines(lines)
{
}

void LineChecker::reset()
{
    CurLength = 0;
    DoneLength = 0;
    m_checkedLine = -1;
    m_checkedText.clear();
}

void LineChecker::change(int i)
{
    if (!m_lines.isTypingShown(i))
        return;

    const QString reference = m_lines.referenceText(i);
    const QString typed = m_lines.typedText(i);
    const int r = int(reference.size());
    if (typed.size() > r) {
        // The cut is a change of its own, handled in full (checked, and passed on if complete)
        // before the write returns; checking again here would beep twice for the same character.
        m_lines.cutTyped(i, r);
        return;
    }

    CurLength = int(typed.size());
    // However the text got shorter or was altered (Backspace, a word deleted at once, an input
    // method's correction), only its unchanged beginning counts as checked. This follows what the
    // edit did, not the key: Backspace may delete a word, or nothing at all.
    if (i == m_checkedLine)
        DoneLength = std::min(DoneLength, int(commonPrefix(m_checkedText, typed)));
    DoneLength = std::min(DoneLength, CurLength);

    if (CurLength > 0 && DoneLength < CurLength) {
        // Runs of right or wrong characters are coloured at once: each colouring lays the line out
        // again.
        int runStart = DoneLength;
        bool runRight = true;
        for (int j = DoneLength; j < CurLength; ++j) {
            const bool right = typed.at(j) == reference.at(j);
            if (j > runStart && right != runRight) {
                m_lines.colourTyped(i, runStart, j - runStart, runRight);
                runStart = j;
            }
            runRight = right;
            if (!right)
                m_lines.beep();
        }
        m_lines.colourTyped(i, runStart, CurLength - runStart, runRight);
        DoneLength = CurLength;
    }
    m_checkedLine = i;
    m_checkedText = typed;

    if (CurLength != r)
        return;

    // Complete by length, right or wrong. A line with nothing to type (a stretch of spaces dealt as
    // an empty reference line) is complete as soon as it is reached, the last one too.
    int next = i + 1;
    while (next < m_lines.lineCount() && isComplete(next))
        ++next;
    if (next < m_lines.lineCount()) {
        m_lines.unlockTyping(next);
        m_lines.focusTyping(next);
        DoneLength = 0;
        CurLength = 0;
    } else if (m_lines.isStopEnabled()) {
        m_lines.stop();
    }
}

bool LineChecker::isComplete(int i) const
{
    return m_lines.typedText(i).size() >= m_lines.referenceText(i).size();
}

bool LineChecker::keyDown(int, int key) const
{
    // Page Up, Page Down, End, Home and the arrows, with any modifier: the caret stays put.
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void LineChecker::mouseUp(int i)
{
    m_lines.moveCaretToEnd(i);
}

void LineChecker::typingGotFocus(int)
{
    for (int i = 0; i < m_lines.lineCount(); ++i) {
        if (!isComplete(i)) {
            // During a run, the line that takes the input is always open for it.
            if (m_lines.isStopEnabled())
                m_lines.unlockTyping(i);
            m_lines.focusTyping(i);
            m_lines.moveCaretToEnd(i);
            return;
        }
    }
}

void LineChecker::referenceGotFocus(int i)
{
    if (m_lines.isTypingShown(i))
        m_lines.focusTyping(i);
}
