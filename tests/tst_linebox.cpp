/*
 * Drives a LineBox with Qt key, mouse, clipboard and input-method events and with the program's
 * own calls, then checks its text, caret, selection, colours, drawn pixels and signals. Each test
 * or table row gets a new window holding one unlocked, focused typing line, made by init and
 * destroyed by cleanup, so no line state passes from one to the next. Tests that need a second
 * line make it a child of the same window. The clipboard and the cursor flash time belong to the
 * application and do carry over.
 */
#include "Input.h"
#include "lines/LineBox.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Action = std::function<void(LineBox*)>;
// Table cells are kept by meta-type, so a function needs one declared before it can stand in a
// column.
Q_DECLARE_METATYPE(Action)

using Input::commit;
using Input::paste;
using Input::preedit;

// Qt Test runs the private slots in the order declared. One ending in _data fills the table for
// the slot named like it, which then runs once per row.
class TestLineBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void change_data();
    void change();
    void caretKeysDoNothing_data();
    void caretKeysDoNothing();
    void nestedChange();
    void setTextStartsFresh();
    void referenceLineSelectsAndCopies();
    void middleClickDoesNotPaste();
    void gotFocus();
    void preeditIsDrawnPlain();
    void lockingEndsAComposition();
    void aMouseThatDoesNotPlaceTheCaret();
    void tabTakesOneColumnAndShows();

private:
    // Owned here: made by init and deleted by cleanup, once per row.
    QWidget* m_window = nullptr;
    // A child of m_window, deleted with it, so it must not be deleted on its own.
    LineBox* m_box = nullptr;
};

void TestLineBox::init()
{
    m_window = new QWidget;
    m_window->resize(600, 40);
    m_box = new LineBox(LineBox::Kind::Typing, 3, m_window);
    m_box->setGeometry(0, 0, 600, 18);
    m_box->setLocked(false);
    m_window->show();
    // A child widget really has the keyboard focus only in an active window, so the wait comes
    // before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_box->setFocus();
}

void TestLineBox::cleanup()
{
    // Takes m_box and any second line along. This also ends the connections whose lambdas hold a
    // finished test's locals by reference: their context, the test object, lives on.
    delete m_window;
}

void TestLineBox::change_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Action>("action");
    // How many times changed may be emitted while the action runs; the setting up beforehand is
    // not counted.
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");

    // Captures by value: the action runs in change(), long after this function has returned.
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        return Action([=](LineBox* b) { QTest::keyClick(b, k, m); });
    };
    QTest::newRow("typing") << "ab" << false << key(Qt::Key_C) << 1 << "abc";
    QTest::newRow("backspace") << "ab" << false << key(Qt::Key_Backspace) << 1 << "a";
    QTest::newRow("backspace on empty") << "" << false << key(Qt::Key_Backspace) << 0 << "";
    // With key code 0 the character is only in the event's text, so a line that went by key codes
    // would miss it.
    QTest::newRow("composed character without a key code") << "ab" << false << Action([](LineBox* b) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
        QApplication::sendEvent(b, &event);
    }) << 1 << "abé";
    // Qt would normally take Tab to move the focus; here it has to arrive as a character.
    QTest::newRow("tab is text") << "a" << false << key(Qt::Key_Tab) << 1 << "a\t";
    QTest::newRow("program writes text") << "ab" << false
                                         << Action([](LineBox* b) { b->setText(QStringLiteral("xyz")); }) << 1 << "xyz";
    QTest::newRow("program writes the same text")
        << "ab" << false << Action([](LineBox* b) { b->setText(QStringLiteral("ab")); }) << 0 << "ab";
    // The lock holds off the user's input, not the program's own writes.
    QTest::newRow("program empties a locked line")
        << "ab" << true << Action([](LineBox* b) { b->setText({}); }) << 1 << "";
    // CR LF, LF, U+2028 and U+2029 all go, the letters close up, and the whole paste counts as one
    // change.
    QTest::newRow("paste drops line breaks")
        << "a" << false << Action([](LineBox* b) { paste(b, QStringLiteral("b\r\nc\nd\u2028e\u2029f")); }) << 1
        << "abcdef";
    QTest::newRow("input method commits a phrase")
        << "" << false << Action([](LineBox* b) { commit(b, QStringLiteral("你好世界")); }) << 1 << "你好世界";
    // The phrase being composed is kept apart from text() until it is committed.
    QTest::newRow("preedit is not text") << "a" << false << Action([](LineBox* b) { preedit(b, QStringLiteral("ni")); })
                                         << 0 << "a";
    // Cuts to a length of 4, so "ef" goes; in the next row the text is already that long and no
    // signal may come.
    QTest::newRow("program cuts the line")
        << "abcdef" << true << Action([](LineBox* b) { b->truncate(4); }) << 1 << "abcd";
    QTest::newRow("program cuts nothing")
        << "abcd" << false << Action([](LineBox* b) { b->truncate(4); }) << 0 << "abcd";
    QTest::newRow("colouring") << "abc" << false << Action([](LineBox* b) { b->setCharacterColour(0, 3, Qt::green); })
                               << 0 << "abc";
    // The blank before the word stays. In the next row the blanks at the end go together with the
    // word before them, in a single change.
    QTest::newRow("ctrl+backspace takes the last word back")
        << "ab cd" << false << key(Qt::Key_Backspace, Qt::ControlModifier) << 1 << "ab ";
    QTest::newRow("ctrl+backspace after blanks")
        << "ab  " << false << key(Qt::Key_Backspace, Qt::ControlModifier) << 1 << "";
    // If the selection took hold, x would replace it and leave "x"; the key has to append instead.
    QTest::newRow("select all, then a key") << "abc" << false << Action([](LineBox* b) {
        QTest::keySequence(b, QKeySequence::SelectAll);
        QTest::keyClick(b, Qt::Key_X);
    }) << 1 << "abcx";
    QTest::newRow("shift+tab") << "abc" << false << key(Qt::Key_Backtab, Qt::ShiftModifier) << 0 << "abc";
    QTest::newRow("alt+letter") << "abc" << false << key(Qt::Key_D, Qt::AltModifier) << 0 << "abc";
    QTest::newRow("enter") << "abc" << false << key(Qt::Key_Return) << 0 << "abc";
    QTest::newRow("shift+enter") << "abc" << false << key(Qt::Key_Return, Qt::ShiftModifier) << 0 << "abc";
    QTest::newRow("keypad enter") << "abc" << false << key(Qt::Key_Enter) << 0 << "abc";
    // The one change is the typed d; the undo after it must neither alter the text nor signal.
    QTest::newRow("undo") << "abc" << false << Action([](LineBox* b) {
        QTest::keyClick(b, Qt::Key_D);
        QTest::keySequence(b, QKeySequence::Undo);
    }) << 1 << "abcd";
    QTest::newRow("locked: typing") << "ab" << true << key(Qt::Key_C) << 0 << "ab";
    QTest::newRow("locked: backspace") << "ab" << true << key(Qt::Key_Backspace) << 0 << "ab";
    QTest::newRow("locked: paste") << "ab" << true << Action([](LineBox* b) { paste(b, QStringLiteral("c")); }) << 0
                                   << "ab";
    QTest::newRow("locked: input method commit")
        << "ab" << true << Action([](LineBox* b) { commit(b, QStringLiteral("中")); }) << 0 << "ab";
}

void TestLineBox::change()
{
    QFETCH(QString, initial);
    QFETCH(bool, locked);
    QFETCH(Action, action);

    // Text and lock are set before the spy exists, so their own signals stay out of the count.
    m_box->setText(initial);
    m_box->setLocked(locked);
    QSignalSpy spy(m_box, &LineBox::changed);
    action(m_box);
    // The cast is there because QTEST needs the same type as the int column.
    QTEST(int(spy.count()), "changes");
    QTEST(m_box->text(), "text");
    // Whatever the action was, the caret ends up behind the last character, even after colouring
    // or a refused key.
    QCOMPARE(m_box->selectionStart(), m_box->length());
    if (!spy.isEmpty())
        QCOMPARE(spy.first().first().value<LineBox*>(), m_box);
}

void TestLineBox::caretKeysDoNothing_data()
{
    // Eight keys under five modifier settings give 40 rows, named like "Ctrl+Shift+Home".
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    const QVector<std::pair<const char*, Qt::Key>> keys = {
        {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown}, {"End", Qt::Key_End},
        {"Home", Qt::Key_Home},     {"Left", Qt::Key_Left},         {"Up", Qt::Key_Up},
        {"Right", Qt::Key_Right},   {"Down", Qt::Key_Down},
    };
    const QVector<std::pair<const char*, Qt::KeyboardModifiers>> modifiers = {
        {"", Qt::NoModifier},           {"Shift+", Qt::ShiftModifier},
        {"Ctrl+", Qt::ControlModifier}, {"Ctrl+Shift+", Qt::ControlModifier | Qt::ShiftModifier},
        {"Alt+", Qt::AltModifier},
    };
    for (const auto& [modName, mod] : modifiers) {
        for (const auto& [keyName, key] : keys)
            QTest::addRow("%s%s", modName, keyName) << key << mod;
    }
}

void TestLineBox::caretKeysDoNothing()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    m_box->setText(QStringLiteral("abcd"));
    QSignalSpy keys(m_box, &LineBox::keyPressed);
    QSignalSpy changes(m_box, &LineBox::changed);
    QTest::keyClick(m_box, key, modifiers);
    QVERIFY(!keys.isEmpty());  // the key, after any modifier's own
    QCOMPARE(changes.count(), 0);
    // The caret stays at the end: the next character goes there.
    QCOMPARE(m_box->selectionStart(), 4);
    QCOMPARE(m_box->selectionLength(), 0);
    QTest::keyClick(m_box, Qt::Key_E);
    QCOMPARE(m_box->text(), QStringLiteral("abcde"));
}

void TestLineBox::nestedChange()
{
    // A handler that cuts the line back to three characters: its own write runs it again, nested.
    QStringList log;
    // The handler runs inside the write that caused it. "abcdef" is longer than 3, so it writes
    // "abc" and is entered again; 3 is not above 3, so the inner run leaves first and then the
    // outer one. Without the length test it would rely on setText staying silent for equal text.
    connect(m_box, &LineBox::changed, this, [&](LineBox* b) {
        log << QStringLiteral("enter ") + b->text();
        if (b->length() > 3)
            b->setText(b->text().left(3));
        log << QStringLiteral("leave ") + b->text();
    });
    paste(m_box, QStringLiteral("abcdef"));
    QCOMPARE(log, QStringList({QStringLiteral("enter abcdef"), QStringLiteral("enter abc"), QStringLiteral("leave abc"),
                               QStringLiteral("leave abc")}));
    // The paste must not put its own text back once the handler returns.
    QCOMPARE(m_box->text(), QStringLiteral("abc"));
}

void TestLineBox::setTextStartsFresh()
{
    m_box->setText(QStringLiteral("abc"));
    m_box->setCharacterColour(0, 3, Qt::green);
    QCOMPARE(m_box->characterColour(1), QColor(Qt::green));
    // No caret position is -1, so a signal that never came would show.
    int caretDuringChange = -1;
    connect(m_box, &LineBox::changed, this, [&](LineBox* b) { caretDuringChange = b->selectionStart(); });
    // One character longer than before: position 0 had been green and position 3 is new, and both
    // must have the plain text colour.
    m_box->setText(QStringLiteral("xyzw"));
    QCOMPARE(m_box->characterColour(0), m_box->textColour());
    QCOMPARE(m_box->characterColour(3), m_box->textColour());
    // The caret has already moved when changed is emitted, so a handler sees text and caret in
    // step.
    QCOMPARE(caretDuringChange, 4);
    QCOMPARE(m_box->selectionStart(), 4);
    // Typing after a coloured character is still text with its own colour to be set.
    m_box->setCharacterColour(3, 1, Qt::red);
    QCOMPARE(m_box->characterColour(3), QColor(Qt::red));
    QCOMPARE(m_box->characterColour(2), m_box->textColour());
}

void TestLineBox::referenceLineSelectsAndCopies()
{
    auto* reference = new LineBox(LineBox::Kind::Reference, 3, m_window);
    reference->setGeometry(0, 20, 600, 18);
    reference->show();
    reference->setText(QStringLiteral("abc defg"));
    QSignalSpy mouseUps(reference, &LineBox::mouseUp);
    // From before character 1 to before character 4: "b", "c" and the blank.
    Input::drag(reference, 1, 4);
    QCOMPARE(mouseUps.count(), 1);
    QCOMPARE(reference->selectedText(), QStringLiteral("bc "));
    // The focus goes on to a typing line (the grid sees to that); copying there copies the selection.
    m_box->setFocus();
    // Emptied first, so that text left by an earlier copy cannot pass for this one.
    QApplication::clipboard()->clear();
    QTest::keySequence(m_box, QKeySequence::Copy);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bc "));
    // A word with a double-click, the line with a third.
    Input::doubleClick(reference, 5);
    QCOMPARE(reference->selectedText(), QStringLiteral("defg"));
    QTest::mouseClick(reference, Qt::LeftButton, {}, Input::pointAt(reference, 5));
    QCOMPARE(reference->selectedText(), QStringLiteral("abc defg"));
    // Nothing the keyboard or an input method does changes it.
    QTest::keyClick(reference, Qt::Key_X);
    commit(reference, QStringLiteral("中"));
    QCOMPARE(reference->text(), QStringLiteral("abc defg"));
}

void TestLineBox::middleClickDoesNotPaste()
{
    // Both the mouse selection and the ordinary clipboard are filled, so a paste from either would
    // show.
    QApplication::clipboard()->setText(QStringLiteral("zz"), QClipboard::Selection);
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    m_box->setText(QStringLiteral("abc"));
    QSignalSpy mouseUps(m_box, &LineBox::mouseUp);
    QTest::mouseClick(m_box, Qt::MiddleButton, {}, QPoint(3, 9));
    QCOMPARE(m_box->text(), QStringLiteral("abc"));
    QCOMPARE(mouseUps.count(), 1);
}

void TestLineBox::gotFocus()
{
    // Stops the blinking, so a grab cannot fall in the phase where the caret is hidden.
    QApplication::setCursorFlashTime(0);
    auto* other = new LineBox(LineBox::Kind::Typing, 4, m_window);
    other->setGeometry(0, 20, 600, 18);
    other->setBackgroundColour(Qt::black);
    other->setTextColour(Qt::white);
    other->show();
    QSignalSpy spy(other, &LineBox::gotFocus);
    other->setFocus();
    QCOMPARE(spy.count(), 1);
    other->setFocus();  // already there: nothing new
    QCOMPARE(spy.count(), 1);
    // The caret shows where the focus is, and only there (a line that lost the focus in the middle
    // of its own keystroke once kept one).
    const auto lit = [](LineBox* line) {
        // Neither line has text, so a pixel unlike the background belongs to the caret.
        const QImage image = line->grab().toImage();
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                pixels += image.pixelColor(x, y) != line->backgroundColour();
        }
        return pixels;
    };
    m_box->setBackgroundColour(Qt::black);
    QVERIFY(lit(m_box) == 0);
    // The caret needs both the focus and an unlocked line: it appears here and goes again with the
    // lock, though the focus stays.
    other->setLocked(false);
    QVERIFY(lit(other) > 0);
    other->setLocked(true);
    QCOMPARE(lit(other), 0);
}

void TestLineBox::preeditIsDrawnPlain()
{
    // A composition after a green character must not look green (checked right) before it is
    // committed.
    m_box->setBackgroundColour(Qt::black);
    m_box->setTextColour(Qt::white);
    m_box->setText(QStringLiteral("ab"));
    m_box->setCharacterColour(0, 2, QColor(0, 255, 0));
    const int left = m_box->caretRect().left() + 1;  // where the composition begins
    // As input methods send it: underlined, with the caret at its end.
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    // The underline covers all four characters; the cursor's length of 1 makes it visible.
    QInputMethodEvent event(QStringLiteral("MMMM"),
                            {{QInputMethodEvent::TextFormat, 0, 4, underline}, {QInputMethodEvent::Cursor, 4, 1, {}}});
    QApplication::sendEvent(m_box, &event);
    QCOMPARE(m_box->text(), QStringLiteral("ab"));
    const QImage image = m_box->grab().toImage();
    int green = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothed edges mix the text colour with the black behind: grey such as 150, 150, 150
            // counts as white, while 0, 255, 0 counts as green.
            green += c.green() > 160 && c.red() < 100 && c.blue() < 100;
            white += c.red() > 100 && qAbs(c.red() - c.green()) < 30 && qAbs(c.red() - c.blue()) < 30;
        }
    }
    QCOMPARE(green, 0);
    // Without this, a line that drew nothing there would pass the check for green.
    QVERIFY(white > 0);
}

void TestLineBox::lockingEndsAComposition()
{
    m_box->setText(QStringLiteral("中"));
    preedit(m_box, QStringLiteral("wen"));
    QVERIFY(m_box->isComposing());
    QCOMPARE(m_box->text(), QStringLiteral("中"));

    // Locking drops "wen" instead of committing it: the text is still the one character further
    // down.
    m_box->setLocked(true);
    QVERIFY(!m_box->isComposing());
    // Nothing an input method sends to a locked line shows or counts.
    QSignalSpy changes(m_box, &LineBox::changed);
    preedit(m_box, QStringLiteral("zi"));
    QVERIFY(!m_box->isComposing());
    commit(m_box, QStringLiteral("文"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_box->text(), QStringLiteral("中"));

    // Unlocked again, nothing is pending: the next commit is the next input.
    m_box->setLocked(false);
    commit(m_box, QStringLiteral("字"));
    // Neither the dropped compositions nor the commit refused under the lock turn up afterwards.
    QCOMPARE(m_box->text(), QStringLiteral("中字"));
}

void TestLineBox::aMouseThatDoesNotPlaceTheCaret()
{
    auto* other = new LineBox(LineBox::Kind::Typing, 4, m_window);
    other->setGeometry(0, 20, 600, 18);
    other->show();
    // Puts the focus elsewhere, so that the press below has to bring it over.
    other->setFocus();
    m_box->setText(QStringLiteral("abcdef"));
    QSignalSpy mouseUps(m_box, &LineBox::mouseUp);
    const QPoint at1 = Input::pointAt(m_box, 1);

    // Pressed and held inside the line: the line takes the focus, the caret stays at the end.
    QTest::mousePress(m_box, Qt::LeftButton, {}, at1);
    QVERIFY(m_box->hasFocus());
    // Moved with the button down: had this selected anything, the x would replace it instead of
    // landing at the end.
    QTest::mouseMove(m_box, at1 + QPoint(20, 0));
    QTest::keyClick(m_box, Qt::Key_X);
    QCOMPARE(m_box->text(), QStringLiteral("abcdefx"));
    QTest::mouseRelease(m_box, Qt::LeftButton, {}, at1 + QPoint(20, 0));
    QCOMPARE(mouseUps.count(), 1);
    QTest::mouseDClick(m_box, Qt::LeftButton, {}, at1);
    QCOMPARE(m_box->selectionLength(), 0);
    // Seven is the length with the x added; the double-click neither selects a word nor moves the
    // caret.
    QCOMPARE(m_box->selectionStart(), 7);
}

void TestLineBox::tabTakesOneColumnAndShows()
{
    QApplication::setCursorFlashTime(0);
    m_box->setColumnWidth(7);
    m_box->setBackgroundColour(Qt::black);
    m_box->setTextColour(Qt::white);
    m_box->setText(QStringLiteral("\t\t\t\t\t"));
    m_box->setCharacterColour(1, 1, Qt::red);
    // Five tabs have six edges: 0, 7, 14, 21, 28 and 35.
    for (int k = 0; k <= 5; ++k)
        QCOMPARE(m_box->cellEdges().at(k), 7.0 * k);
    // Each tab's column holds a mark in the tab's own colour.
    m_box->clearFocus();
    // Grabbed after the focus is gone, so no caret pixels are counted as marks.
    const QImage image = m_box->grab().toImage();
    const auto inColumn = [&](int column, const std::function<bool(QColor)>& isMark) {
        int marks = 0;
        for (int y = 0; y < image.height(); ++y) {
            // Column 1, for one, covers x from 7 to 13.
            for (int x = 7 * column; x < 7 * column + 7; ++x)
                marks += isMark(image.pixelColor(x, y));
        }
        return marks;
    };
    QVERIFY(inColumn(0, [](QColor c) { return c.red() > 100 && c.green() > 100; }) >= 4);
    // Only the second tab was coloured; the first and the last, checked around it, stay white.
    QVERIFY(inColumn(1, [](QColor c) { return c.red() > 100 && c.green() < 60; }) >= 4);
    QVERIFY(inColumn(4, [](QColor c) { return c.red() > 100 && c.green() > 100; }) >= 4);
    // Column 5 starts at x 35, past the last tab, and must be pure background.
    QCOMPARE(inColumn(5, [](QColor c) { return c != QColor(Qt::black); }), 0);
}

// Supplies main with the application object. The moc include after it is needed because the
// Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestLineBox)
#include "tst_linebox.moc"
