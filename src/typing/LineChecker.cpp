#include "typing/LineChecker.h"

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

QList<CheckedRun> checkCharacters(QStringView reference, QStringView typed, int from)
{
    QList<CheckedRun> runs;
    for (int j = std::max(0, from); j < typed.size(); ++j) {
        const bool right = j < reference.size() && typed.at(j) == reference.at(j);
        if (runs.isEmpty() || runs.last().right != right)
            runs.append({j, 1, right});
        else
            ++runs.last().length;
    }
    return runs;
}

LineChecker::LineChecker(CheckedLines& lines, CheckingRun& run)
    : m_lines(lines)
    , m_run(run)
{
}

void LineChecker::reset()
{
    m_typedLength = 0;
    m_checkedLength = 0;
    m_checkedLine = -1;
    m_checkedText.clear();
    m_record.clear();
}

void LineChecker::recordTakenBack(int i, const QString& reference, qsizetype from, qsizetype to)
{
    const qint64 now = m_run.runMilliseconds();
    for (qsizetype k = from; k < to; ++k) {
        const char16_t above = k < reference.size() ? reference.at(k).unicode() : 0;
        const char16_t typed = m_checkedText.at(k).unicode();
        m_record.append({now, i, int(k), above, typed, RunEvent::Kind::TakenBack});
    }
}

void LineChecker::recordTyped(int i, const QString& reference, const QString& typed, const CheckedRun& run)
{
    const qint64 now = m_run.runMilliseconds();
    for (int k = run.start; k < run.start + run.length; ++k) {
        const char16_t above = k < reference.size() ? reference.at(k).unicode() : 0;
        m_record.append({now, i, k, above, typed.at(k).unicode(), RunEvent::Kind::Typed});
    }
}

void LineChecker::typingChanged(int i)
{
    if (!m_lines.isTypingShown(i))
        return;

    const QString reference = m_lines.referenceText(i);
    const QString typed = m_lines.typedText(i);
    const int r = int(reference.size());
    if (typed.size() > r) {
        // A character is never split: one of two code units (an emoji) that would straddle the
        // end is left out whole, with whatever follows it, and the line keeps its last cell.
        const bool splitsPair = r > 0 && typed.at(r - 1).isHighSurrogate() && typed.at(r).isLowSurrogate();
        const int kept = splitsPair ? r - 1 : r;
        // A phrase committed across the end of the line is typing that goes on: what doesn't fit
        // is typed into the line that takes the input next (after the last line, the run is over
        // and it is dropped). A paste is not typing, and is only cut.
        const QString rest = m_lines.isInputMethodCommit() && !splitsPair ? typed.mid(r) : QString();
        // The cut is a change of its own, handled in full (checked, and passed on if complete)
        // before the write returns; checking again here would beep twice for the same character.
        m_lines.cutTyped(i, kept);
        const int next = firstUnfinished(i + 1);
        if (!rest.isEmpty() && m_run.isRunning() && next < m_lines.pairsInPlay())
            m_lines.typeAtEnd(next, rest);
        return;
    }

    m_typedLength = int(typed.size());
    // However the text got shorter or was altered (Backspace, a word deleted at once, an input
    // method's correction), only its unchanged beginning counts as checked. This follows what the
    // edit did, not the key: Backspace may delete a word, or nothing at all.
    if (i == m_checkedLine) {
        const int kept = std::min(m_checkedLength, int(commonPrefix(m_checkedText, typed)));
        if (m_run.isRunning() && kept < m_checkedLength)
            recordTakenBack(i, reference, kept, std::min<qsizetype>(m_checkedLength, m_checkedText.size()));
        m_checkedLength = kept;
    }
    m_checkedLength = std::min(m_checkedLength, m_typedLength);

    // Runs of right or wrong characters are coloured at once: each colouring costs a redraw.
    for (const CheckedRun& run : checkCharacters(reference, typed, m_checkedLength)) {
        if (m_run.isRunning())
            recordTyped(i, reference, typed, run);
        m_lines.colourTyped(i, run);
        if (!run.right) {
            for (int k = 0; k < run.length; ++k)
                m_run.beep();
        }
    }
    m_checkedLength = m_typedLength;
    m_checkedLine = i;
    m_checkedText = typed;

    if (m_typedLength != r)
        return;

    // Complete by length, right or wrong. A line with nothing to type (a stretch of spaces dealt as
    // an empty reference line) is complete as soon as it is reached, the last one too.
    const int next = firstUnfinished(i + 1);
    if (next < m_lines.pairsInPlay()) {
        m_lines.unlockTyping(next);
        m_lines.focusTyping(next);
        m_checkedLength = 0;
        m_typedLength = 0;
    } else if (m_run.isRunning()) {
        m_run.finish();
    }
}

bool LineChecker::isComplete(int i) const
{
    return m_lines.typedText(i).size() >= m_lines.referenceText(i).size();
}

int LineChecker::firstUnfinished(int from) const
{
    int i = from;
    while (i < m_lines.pairsInPlay() && isComplete(i))
        ++i;
    return i;
}

void LineChecker::typingFocused(int)
{
    for (int i = 0; i < m_lines.pairsInPlay(); ++i) {
        if (!isComplete(i)) {
            // During a run, the line that takes the input is always open for it.
            if (m_run.isRunning())
                m_lines.unlockTyping(i);
            m_lines.focusTyping(i);
            return;
        }
    }
}

void LineChecker::referenceFocused(int i)
{
    if (m_lines.isTypingShown(i))
        m_lines.focusTyping(i);
}
