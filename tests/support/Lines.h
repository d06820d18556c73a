#pragma once

// What the widget tests do to the lines and read of them, in one place: the step language of the
// typing scenarios, the invariants of a run, and where each character's cell lies. Each returns the
// problem it found, empty when there is none: QVERIFY2(problem.isEmpty(), qPrintable(problem)).

#include "Input.h"
#include "WindowFixture.h"

#include <QStringList>

// The x of character k of a line, as the line draws it.
inline qreal cellX(const LineBox* line, int k)
{
    return line->cellEdges().value(k);
}

// Each typed character starts where the one above it does, and the last ends where it ends, inside
// the line.
inline QString cellMismatch(const LineBox* reference, const LineBox* typing)
{
    const int n = typing->length();
    if (n > reference->length())
        return QStringLiteral("\"%1\" is longer than \"%2\"").arg(typing->text(), reference->text());
    for (int k = 0; k <= n; ++k) {
        if (cellX(typing, k) != cellX(reference, k))
            return QStringLiteral("character %1 of \"%2\" under \"%3\": at %4, the reference's at %5")
                .arg(k)
                .arg(typing->text(), reference->text())
                .arg(cellX(typing, k))
                .arg(cellX(reference, k));
    }
    if (cellX(typing, n) > typing->width())
        return QStringLiteral("\"%1\" ends past its line").arg(typing->text());
    return {};
}

// Each typed character as drawn on screen: green where it equals the reference character above it,
// red where it doesn't, and no pixel of it in another colour (the line's own white, say).
inline QString colourMismatch(LineBox* line, const QString& reference)
{
    const QImage image = line->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QList<qreal> edges = line->cellEdges();
    const QString typed = line->text();
    for (int k = 0; k < typed.size() && k + 1 < edges.size(); ++k) {
        if (typed.at(k).isSpace())
            continue;
        const bool right = k < reference.size() && typed.at(k) == reference.at(k);
        int expected = 0;
        int other = 0;
        // Inside the cell, a pixel clear of its edges, where a neighbour's antialiasing may reach.
        for (int x = int((edges[k] + 1) * scale); x < int((edges[k + 1] - 1) * scale); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                const int top = std::max({c.red(), c.green(), c.blue()});
                if (top < 100)
                    continue;
                const bool grey = std::min({c.red(), c.green(), c.blue()}) > top * 6 / 10;
                if (!grey && (right ? c.green() : c.red()) == top)
                    ++expected;
                else
                    ++other;
            }
        }
        if (expected == 0 || other > 0)
            return QStringLiteral("'%1' (%2, character %3 of \"%4\") is drawn with %5 pixels of its colour and %6 of "
                                  "another")
                .arg(typed.at(k))
                .arg(right ? u"right" : u"wrong")
                .arg(k)
                .arg(typed)
                .arg(expected)
                .arg(other);
    }
    return {};
}

// Runs steps as a typist gives them, each "verb:argument", into the line that has the focus:
//   type:TEXT  keys, as QTest types them          key:SEQUENCE  one key, e.g. key:Backspace
//   commit:TEXT  an input method's commit         preedit:TEXT  an input method's composition
//   paste:TEXT   the clipboard pasted                alt:  Alt pressed and released alone
//   click|dclick|press|release:Ln:K  the mouse at character K of line n, L being T (typing) or R
inline QString runSteps(WindowFixture& f, const QStringList& steps)
{
    for (const QString& step : steps) {
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        const QString verb = step.left(colon);
        const QString arg = step.mid(colon + 1);
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return QStringLiteral("nothing has the focus for %1").arg(step);
        if (verb == u"type") {
            Input::type(arg);
        } else if (verb == u"key") {
            Input::key(target, QKeySequence(arg));
        } else if (verb == u"commit") {
            Input::commit(target, arg);
        } else if (verb == u"preedit") {
            Input::preedit(target, arg);
        } else if (verb == u"paste") {
            Input::paste(target, arg);
        } else if (verb == u"alt") {
            QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
            // The release goes where the focus is by then, as the user's does.
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        } else if (verb == u"click" || verb == u"dclick" || verb == u"press" || verb == u"release") {
            const QStringList parts = arg.split(QLatin1Char(':'));
            const int index = parts[0].mid(1).toInt();
            LineBox* box = parts[0].startsWith(u'T') ? f.typing(index) : f.reference(index);
            const int k = parts.value(1).toInt();
            if (verb == u"click")
                Input::click(box, k);
            else if (verb == u"dclick")
                Input::doubleClick(box, k);
            else if (verb == u"press")
                Input::press(box, k);
            else
                Input::release(box, k);
        } else {
            return QStringLiteral("unknown step %1").arg(step);
        }
    }
    return {};
}

// What must hold after any input: no typing line longer than its reference, every typed character
// green when it equals the one above and red otherwise; during a run, the first unfinished line
// has the focus, open, with the caret at its end and nothing checked beyond it.
inline QString runInvariantViolation(const WindowFixture& f)
{
    int firstUnfinished = -1;
    for (int i = 0; i < f.grid().pairsInPlay(); ++i) {
        const QString reference = f.reference(i)->text();
        const LineBox* typing = f.typing(i);
        if (typing->length() > reference.size())
            return QStringLiteral("line %1 is longer than its reference").arg(i);
        if (firstUnfinished < 0 && typing->length() < reference.size())
            firstUnfinished = i;
        for (int j = 0; j < typing->length(); ++j) {
            const QColor expected = typing->text()[j] == reference[j] ? QColor(0, 255, 0) : QColor(255, 0, 0);
            if (typing->characterColour(j) != expected)
                return QStringLiteral("line %1, character %2 is coloured %3, not %4")
                    .arg(i)
                    .arg(j)
                    .arg(typing->characterColour(j).name(), expected.name());
        }
    }
    if (firstUnfinished < 0 || f.window->phase() != RunPhase::Running)
        return {};
    LineBox* line = f.typing(firstUnfinished);
    if (f.focusLine() != line)
        return QStringLiteral("the focus is not in line %1, the first unfinished").arg(firstUnfinished);
    if (line->selectionStart() != line->length() || line->selectionLength() != 0)
        return QStringLiteral("caret %1 (+%2) is not at the end of line %3")
            .arg(line->selectionStart())
            .arg(line->selectionLength())
            .arg(firstUnfinished);
    if (line->isLocked())
        return QStringLiteral("line %1, the one to type in, is locked").arg(firstUnfinished);
    if (f.grid().checker().checkedLength() > line->length())
        return QStringLiteral("%1 characters checked, beyond the line's %2")
            .arg(f.grid().checker().checkedLength())
            .arg(line->length());
    return {};
}
