#pragma once

#include "lines/LineBox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QtTest>

// What a user does to the window, as the toolkit delivers it: keys, an input method's compositions
// and commits, pastes and the mouse.
namespace Input {

// Each key goes where the focus is when it is pressed, as a user's keys do.
inline void type(const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
}

inline void key(QWidget* target, const QKeySequence& keys)
{
    QTest::keySequence(target, keys);
}

inline void commit(QWidget* target, const QString& text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

// An uncommitted composition, with the caret at its end.
inline void preedit(QWidget* target, const QString& text)
{
    QInputMethodEvent event(text, {{QInputMethodEvent::Cursor, int(text.size()), 1, {}}});
    QApplication::sendEvent(target, &event);
}

inline void paste(QWidget* target, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keySequence(target, QKeySequence::Paste);
}

// The left edge of character k of a line (its end for k = its length), half way down.
inline QPoint pointAt(LineBox* box, int k)
{
    const QList<qreal> edges = box->cellEdges();
    return QPoint(qRound(edges.value(std::clamp(k, 0, box->length()))), box->height() / 2);
}

inline void click(LineBox* box, int k)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, pointAt(box, k));
}

// As a mouse does it: a click, the second press arriving as a double-click, then the release.
inline void doubleClick(LineBox* box, int k)
{
    const QPoint at = pointAt(box, k);
    QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QTest::mouseDClick(box, Qt::LeftButton, {}, at);
    QTest::mouseRelease(box, Qt::LeftButton, {}, at);
}

inline void press(LineBox* box, int k)
{
    QTest::mousePress(box, Qt::LeftButton, {}, pointAt(box, k));
}

inline void release(LineBox* box, int k)
{
    QTest::mouseRelease(box, Qt::LeftButton, {}, pointAt(box, k));
}

// The left button pressed at character `from`, moved to `to` and released there.
inline void drag(LineBox* box, int from, int to)
{
    QTest::mousePress(box, Qt::LeftButton, {}, pointAt(box, from));
    QTest::mouseMove(box, pointAt(box, to));
    QTest::mouseRelease(box, Qt::LeftButton, {}, pointAt(box, to));
}

}  // namespace Input
