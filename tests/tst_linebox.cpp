#include "Input.h"
#include "window/LineBox.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using Action = std::function<void(LineBox*)>;
Q_DECLARE_METATYPE(Action)

using Input::commit;
using Input::paste;
using Input::preedit;

class TestLineBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void change_data();
    void change();
    void keyDownCancels_data();
    void keyDownCancels();
    void nestedChange();
    void setTextStartsFresh();
    void mouseUpAfterCaretIsPlaced();
    void middleClickDoesNotPaste();
    void gotFocus();
    void preeditIsDrawnPlain();
    void lockingEndsAComposition();
    void aMouseThatDoesNotPlaceTheCaret();
    void tabTakesOneColumnAndShows();

private:
    QWidget* m_window = nullptr;
    LineBox* m_box = nullptr;
};

void TestLineBox::init()
{
    m_window = new QWidget;
    m_window->resize(600, 40);
    m_box = new LineBox(3, m_window);
    m_box->setGeometry(0, 0, 600, 18);
    m_box->setLocked(false);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_box->setFocus();
}

void TestLineBox::cleanup()
{
    delete m_window;
}

void TestLineBox::change_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");

    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        return Action([=](LineBox* b) { QTest::keyClick(b, k, m); });
    };
    QTest::newRow("typing") << "ab" << false << key(Qt::Key_C) << 1 << "abc";
    QTest::newRow("backspace") << "ab" << false << key(Qt::Key_Backspace) << 1 << "a";
    QTest::newRow("backspace on empty") << "" << false << key(Qt::Key_Backspace) << 0 << "";
    QTest::newRow("composed character without a key code") << "ab" << false << Action([](LineBox* b) {
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("é"));
        QApplication::sendEvent(b, &event);
    }) << 1 << "abé";
    QTest::newRow("tab is text") << "a" << false << key(Qt::Key_Tab) << 1 << "a\t";
    QTest::newRow("program writes text") << "ab" << false
                                         << Action([](LineBox* b) { b->setText(QStringLiteral("xyz")); }) << 1 << "xyz";
    QTest::newRow("program writes the same text")
        << "ab" << false << Action([](LineBox* b) { b->setText(QStringLiteral("ab")); }) << 0 << "ab";
    QTest::newRow("program empties a locked line")
        << "ab" << true << Action([](LineBox* b) { b->setText({}); }) << 1 << "";
    QTest::newRow("paste drops line breaks")
        << "a" << false << Action([](LineBox* b) { paste(b, QStringLiteral("b\r\nc\nd\u2028e\u2029f")); }) << 1
        << "abcdef";
    QTest::newRow("input method commits a phrase")
        << "" << false << Action([](LineBox* b) { commit(b, QStringLiteral("你好世界")); }) << 1 << "你好世界";
    QTest::newRow("preedit is not text") << "a" << false << Action([](LineBox* b) { preedit(b, QStringLiteral("ni")); })
                                         << 0 << "a";
    QTest::newRow("program cuts the line")
        << "abcdef" << true << Action([](LineBox* b) { b->truncate(4); }) << 1 << "abcd";
    QTest::newRow("program cuts nothing")
        << "abcd" << false << Action([](LineBox* b) { b->truncate(4); }) << 0 << "abcd";
    QTest::newRow("colouring") << "abc" << false << Action([](LineBox* b) { b->setCharColor(0, 3, Qt::green); }) << 0
                               << "abc";
    QTest::newRow("caret moves") << "abc" << false << Action([](LineBox* b) { b->setSelStart(0); }) << 0 << "abc";
    QTest::newRow("enter") << "abc" << false << key(Qt::Key_Return) << 0 << "abc";
    QTest::newRow("shift+enter") << "abc" << false << key(Qt::Key_Return, Qt::ShiftModifier) << 0 << "abc";
    QTest::newRow("keypad enter") << "abc" << false << key(Qt::Key_Enter) << 0 << "abc";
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

    m_box->setText(initial);
    m_box->setLocked(locked);
    m_box->setSelStart(initial.size());
    QSignalSpy spy(m_box, &LineBox::changed);
    action(m_box);
    QTEST(int(spy.count()), "changes");
    QTEST(m_box->text(), "text");
    QCOMPARE(m_box->toPlainText(), m_box->text());
    if (!spy.isEmpty())
        QCOMPARE(spy.first().first().value<LineBox*>(), m_box);
}

void TestLineBox::keyDownCancels_data()
{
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

void TestLineBox::keyDownCancels()
{
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    m_box->setText(QStringLiteral("abcd"));
    m_box->setSelStart(2);
    int seen = -1;
    connect(m_box, &LineBox::keyDown, this, [&](LineBox*, int* k, Qt::KeyboardModifiers) {
        seen = *k;
        *k = 0;
    });
    QTest::keyClick(m_box, key, modifiers);
    QCOMPARE(seen, int(key));
    QCOMPARE(m_box->selStart(), 2);
    QCOMPARE(m_box->selLength(), 0);
    QCOMPARE(m_box->text(), QStringLiteral("abcd"));
}

void TestLineBox::nestedChange()
{
    // A handler that cuts the line back to three characters: its own write runs it again, nested.
    QStringList log;
    connect(m_box, &LineBox::changed, this, [&](LineBox* b) {
        log << QStringLiteral("enter ") + b->text();
        if (b->length() > 3)
            b->setText(b->text().left(3));
        log << QStringLiteral("leave ") + b->text();
    });
    paste(m_box, QStringLiteral("abcdef"));
    QCOMPARE(log, QStringList({QStringLiteral("enter abcdef"), QStringLiteral("enter abc"), QStringLiteral("leave abc"),
                               QStringLiteral("leave abc")}));
    QCOMPARE(m_box->toPlainText(), QStringLiteral("abc"));
}

void TestLineBox::setTextStartsFresh()
{
    m_box->setText(QStringLiteral("abc"));
    m_box->setCharColor(0, 3, Qt::green);
    QCOMPARE(m_box->charColor(1), QColor(Qt::green));
    int caretDuringChange = -1;
    connect(m_box, &LineBox::changed, this, [&](LineBox* b) { caretDuringChange = b->selStart(); });
    m_box->setText(QStringLiteral("xyzw"));
    QCOMPARE(m_box->charColor(0), m_box->foreColor());
    QCOMPARE(m_box->charColor(3), m_box->foreColor());
    QCOMPARE(caretDuringChange, 4);
    QCOMPARE(m_box->selStart(), 4);
    // Typing after a coloured character is still text with its own colour to be set.
    m_box->setCharColor(3, 1, Qt::red);
    QCOMPARE(m_box->charColor(3), QColor(Qt::red));
    QCOMPARE(m_box->charColor(2), m_box->foreColor());
}

void TestLineBox::mouseUpAfterCaretIsPlaced()
{
    m_box->setText(QStringLiteral("abcdef"));
    m_box->setSelStart(6);
    QTextCursor at1(m_box->document());
    at1.setPosition(1);
    const QPoint point = m_box->cursorRect(at1).center();
    int caretAtMouseUp = -1;
    connect(m_box, &LineBox::mouseUp, this, [&](LineBox* b) { caretAtMouseUp = b->selStart(); });
    QTest::mouseClick(m_box->viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(caretAtMouseUp, 1);
}

void TestLineBox::middleClickDoesNotPaste()
{
    QApplication::clipboard()->setText(QStringLiteral("zz"), QClipboard::Selection);
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    m_box->setText(QStringLiteral("abc"));
    QSignalSpy mouseUps(m_box, &LineBox::mouseUp);
    QTest::mouseClick(m_box->viewport(), Qt::MiddleButton, {}, QPoint(3, 9));
    QCOMPARE(m_box->text(), QStringLiteral("abc"));
    QCOMPARE(mouseUps.count(), 1);
}

void TestLineBox::gotFocus()
{
    auto* other = new LineBox(4, m_window);
    other->setGeometry(0, 20, 600, 18);
    other->show();
    QSignalSpy spy(other, &LineBox::gotFocus);
    other->setFocus();
    QCOMPARE(spy.count(), 1);
    other->setFocus();  // already there: nothing new
    QCOMPARE(spy.count(), 1);
    QCOMPARE(other->cursorWidth(), 1);
    QCOMPARE(m_box->cursorWidth(), 0);
}

void TestLineBox::preeditIsDrawnPlain()
{
    // A composition after a green character must not look green (checked right) before it is
    // committed.
    m_box->setBackColor(Qt::black);
    m_box->setForeColor(Qt::white);
    m_box->setText(QStringLiteral("ab"));
    m_box->setCharColor(0, 2, QColor(0, 255, 0));
    m_box->setSelStart(2);
    const int left = m_box->cursorRect().left() + 1;  // where the composition begins
    // As input methods send it: underlined, with the caret at its end.
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QInputMethodEvent event(QStringLiteral("MMMM"),
                            {{QInputMethodEvent::TextFormat, 0, 4, underline}, {QInputMethodEvent::Cursor, 4, 1, {}}});
    QApplication::sendEvent(m_box, &event);
    QCOMPARE(m_box->text(), QStringLiteral("ab"));
    const QImage image = m_box->viewport()->grab().toImage();
    int green = 0;
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, left); x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            green += c.green() > 160 && c.red() < 100 && c.blue() < 100;
            white += c.red() > 100 && qAbs(c.red() - c.green()) < 30 && qAbs(c.red() - c.blue()) < 30;
        }
    }
    QCOMPARE(green, 0);
    QVERIFY(white > 0);
}

void TestLineBox::lockingEndsAComposition()
{
    m_box->setText(QStringLiteral("中"));
    m_box->setSelStart(1);
    preedit(m_box, QStringLiteral("wen"));
    QVERIFY(m_box->isComposing());
    QCOMPARE(m_box->text(), QStringLiteral("中"));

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
    QCOMPARE(m_box->text(), QStringLiteral("中字"));
}

void TestLineBox::aMouseThatDoesNotPlaceTheCaret()
{
    auto* other = new LineBox(4, m_window);
    other->setGeometry(0, 20, 600, 18);
    other->show();
    other->setFocus();
    m_box->setMousePlacesCaret(false);
    m_box->setText(QStringLiteral("abcdef"));
    m_box->setSelStart(6);
    QSignalSpy mouseUps(m_box, &LineBox::mouseUp);
    const QPoint at1 = m_box->cursorRect(QTextCursor(m_box->document())).center() + QPoint(8, 0);

    // Pressed and held inside the line: the line takes the focus, the caret stays at the end.
    QTest::mousePress(m_box->viewport(), Qt::LeftButton, {}, at1);
    QVERIFY(m_box->hasFocus());
    QTest::mouseMove(m_box->viewport(), at1 + QPoint(20, 0));
    QTest::keyClick(m_box, Qt::Key_X);
    QCOMPARE(m_box->text(), QStringLiteral("abcdefx"));
    QTest::mouseRelease(m_box->viewport(), Qt::LeftButton, {}, at1 + QPoint(20, 0));
    QCOMPARE(mouseUps.count(), 1);
    QTest::mouseDClick(m_box->viewport(), Qt::LeftButton, {}, at1);
    QCOMPARE(m_box->selLength(), 0);
    QCOMPARE(m_box->selStart(), 7);
}

void TestLineBox::tabTakesOneColumnAndShows()
{
    QApplication::setCursorFlashTime(0);
    m_box->setColumnWidth(7);
    m_box->setBackColor(Qt::black);
    m_box->setForeColor(Qt::white);
    m_box->setText(QStringLiteral("\t\t\t\t\t"));
    m_box->setCharColor(1, 1, Qt::red);
    for (int k = 0; k <= 5; ++k) {
        QTextCursor cursor(m_box->document());
        cursor.setPosition(k);
        QCOMPARE(m_box->cursorRect(cursor).x(), 7 * k);
    }
    // Each tab's column holds a mark in the tab's own colour.
    m_box->clearFocus();
    const QImage image = m_box->viewport()->grab().toImage();
    const auto inColumn = [&](int column, const std::function<bool(QColor)>& isMark) {
        int marks = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 7 * column; x < 7 * column + 7; ++x)
                marks += isMark(image.pixelColor(x, y));
        }
        return marks;
    };
    QVERIFY(inColumn(0, [](QColor c) { return c.red() > 100 && c.green() > 100; }) >= 4);
    QVERIFY(inColumn(1, [](QColor c) { return c.red() > 100 && c.green() < 60; }) >= 4);
    QVERIFY(inColumn(4, [](QColor c) { return c.red() > 100 && c.green() > 100; }) >= 4);
    QCOMPARE(inColumn(5, [](QColor c) { return c != QColor(Qt::black); }), 0);
}

QTEST_MAIN(TestLineBox)
#include "tst_linebox.moc"
