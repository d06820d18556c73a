#include "WindowFixture.h"
#include "window/BeepQueue.h"
#include "window/CaptionColours.h"
#include "window/InputTimes.h"
#include "window/MessageBox.h"
#include "window/QtWindowServices.h"
#include "window/ResultBox.h"
#include "window/RunDetails.h"
#include "window/chart/RunChart.h"

#include <QAccessible>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

namespace {

const QString resultText = QStringLiteral("中文打字考试：正确数=1234，正确率=97.26%，用时=12:34分，速度=123字/分。");

}  // namespace

class TestServices : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void beepsComeOneAfterAnother();
    void aBurstOfBeepsIsCapped();
    void messageLineBreaks();
    void breakAtCommas_data();
    void breakAtCommas();
    void aOneLineMessageKeepsToOneLine_data();
    void aOneLineMessageKeepsToOneLine();
    void keysOnTheirWayDoNotCloseTheBox();
    void keysOnTheirWayAreKnownByTheirTime();
    void detailsOpenWithTheirButton();
    void aBoxInsideTheWindow();
    void chartLinesStandOut_data();
    void chartLinesStandOut();
};

void TestServices::beepsComeOneAfterAnother()
{
    int played = 0;
    BeepQueue queue([&] { ++played; });
    queue.request();
    QCOMPARE(played, 1);  // the first at once
    queue.request();
    queue.request();
    QCOMPARE(played, 1);  // the others wait for the gap
    QCOMPARE(queue.pending(), 2);
    queue.playNext();
    queue.playNext();
    QCOMPARE(played, 3);
    queue.playNext();
    QCOMPARE(played, 3);
    QCOMPARE(queue.pending(), 0);
}

void TestServices::aBurstOfBeepsIsCapped()
{
    int played = 0;
    BeepQueue queue([&] { ++played; });
    for (int i = 0; i < 200; ++i)
        queue.request();
    QCOMPARE(played, 1);
    // Eight to come at most: a second of beeping, not the length of the burst.
    QCOMPARE(queue.pending(), 8);
}

void TestServices::messageLineBreaks()
{
    QCOMPARE(QtWindowServices::displayText(QStringLiteral("\rone\r\ntwo\r\n\r\nthree")),
             QStringLiteral("\none\ntwo\n\nthree"));
}

void TestServices::breakAtCommas_data()
{
    QTest::addColumn<int>("characters");  // the width, in full-width characters
    QTest::addColumn<QString>("lines");

    QTest::newRow("room for all") << 40 << "甲乙，丙丁戊，己。";
    QTest::newRow("room for the first two pieces") << 7 << "甲乙，丙丁戊，\n己。";
    QTest::newRow("room for the last two pieces") << 6 << "甲乙，\n丙丁戊，己。";
    QTest::newRow("room for one piece") << 4 << "甲乙，\n丙丁戊，\n己。";
    QTest::newRow("a piece wider than the room stays whole") << 2 << "甲乙，\n丙丁戊，\n己。";
}

void TestServices::breakAtCommas()
{
    QFETCH(int, characters);
    const QFontMetrics metrics(QApplication::font());
    const int width = characters * metrics.horizontalAdvance(u'甲');
    QTEST(::breakAtCommas(QStringLiteral("甲乙，丙丁戊，己。"), metrics, width), "lines");
}

void TestServices::aOneLineMessageKeepsToOneLine_data()
{
    QTest::addColumn<int>("screenWidth");
    QTest::newRow("1920") << 1920;
    QTest::newRow("1366") << 1366;
    QTest::newRow("1024") << 1024;
    QTest::newRow("640") << 640;
    QTest::newRow("320") << 320;
}

void TestServices::aOneLineMessageKeepsToOneLine()
{
    QFETCH(int, screenWidth);
    MessageBox box(BoxIcon::Information, QStringLiteral("考试结束"), resultText);
    box.setAvailableWidth(screenWidth);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::processEvents();  // the layout requests the box answers
    QLabel* label = box.textLabel();
    const QFontMetrics metrics = label->fontMetrics();
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.join(QString()), resultText);
    for (int k = 0; k + 1 < lines.size(); ++k)
        QVERIFY2(lines[k].endsWith(u'，'), qPrintable(lines[k]));
    // As many lines as the width needs, no more, and each drawn whole.
    if (metrics.horizontalAdvance(resultText) + 100 < screenWidth)
        QCOMPARE(lines.size(), 1);
    QVERIFY(label->height() >= lines.size() * metrics.height());
    for (const QString& line : lines)
        QVERIFY(metrics.horizontalAdvance(line) <= label->width());
    // Wider than the screen only where every comma already breaks a line.
    QVERIFY2(box.width() <= screenWidth || lines.size() == resultText.count(u'，') + 1,
             qPrintable(QString::number(box.width())));
}

namespace {

// The result box on the screen, its clock in the test's hands.
struct ShownBox {
    qint64 now = 1000;
    MessageBox box{BoxIcon::Information, QStringLiteral("考试结束"), resultText};
    QWidget* button = nullptr;

    // Shown and active, its button with the focus: QVERIFY(show()).
    [[nodiscard]] bool show()
    {
        box.setClock([this] { return now; });
        box.show();
        if (!QTest::qWaitForWindowActive(&box))
            return false;
        button = QApplication::focusWidget();
        return button && box.isAncestorOf(button);
    }
};

}  // namespace

void TestServices::keysOnTheirWayDoNotCloseTheBox()
{
    ShownBox shown;
    QVERIFY(shown.show());
    MessageBox& box = shown.box;
    QWidget* button = shown.button;
    qint64& now = shown.now;
    // The typist's next keys, pressed as the box appears.
    now += 100;
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Escape);
    QVERIFY(box.isVisible());
    // A key pressed once the box has been seen answers it.
    now += MessageBox::keyGuardMs;
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

// On a busy machine the keys typed on are handled long after the box appeared: their own time
// stamps say they were pressed with the last key of the run.
void TestServices::keysOnTheirWayAreKnownByTheirTime()
{
    InputTimes::watch();
    const auto press = [](QWidget* target, Qt::Key key, ulong stamp) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        event.setTimestamp(stamp);
        QApplication::sendEvent(target, &event);
    };
    QWidget line;
    line.show();
    // The key that ended the run.
    press(&line, Qt::Key_X, 50000);

    ShownBox shown;
    QVERIFY(shown.show());
    // Handled two seconds late, pressed 200 ms after the last key.
    shown.now += 2000;
    press(shown.button, Qt::Key_Return, 50200);
    QVERIFY(shown.box.isVisible());
    // Pressed once the box could be seen.
    press(shown.button, Qt::Key_Return, 50000 + MessageBox::keyGuardMs);
    QTRY_VERIFY(!shown.box.isVisible());
}

void TestServices::detailsOpenWithTheirButton()
{
    // Three characters a second for 12 s, the fifth wrong and taken back.
    RunRecord record;
    for (int k = 0; k < 36; ++k) {
        const bool wrong = k == 4;
        record.append({k * 333, 0, k, u'a', wrong ? u's' : u'a', RunEvent::Kind::Typed});
        if (wrong)
            record.append({k * 333 + 100, 0, k, u'a', u's', RunEvent::Kind::TakenBack});
    }
    const bool chartLoadedBefore = !runChartModule().isEmpty();
    // As the program makes it at Stop, on a small screen.
    const std::unique_ptr<MessageBox> made = makeResultBox(resultText, record, 12400);
    MessageBox& box = *made;
    const QRect room(0, 0, 800, 480);
    box.setAvailableGeometry(room);
    qint64 now = 1000;
    box.setClock([&now] { return now; });
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The keyboard given to it, as a window manager gives it to a new dialog (in a bare X server
    // Qt 6.8 leaves that to one).
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // The box as it was: its text, OK with the focus; the details not made yet, nor the chart
    // loaded for them.
    QCOMPARE(box.textLabel()->text().remove(QLatin1Char('\n')), resultText);
    QCOMPARE(QApplication::focusWidget(), box.okButton());
    QVERIFY(box.detailsButton());
    QVERIFY(!box.details());
    QCOMPARE(runChartModule().isEmpty(), !chartLoadedBefore);
    // What a screen reader hears: an alert that says the result; a button that opens something.
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Description), resultText);
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(box.detailsButton());
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("详细信息…"));
    QVERIFY(button->state().expandable && button->state().collapsed && !button->state().expanded);

    const QSize closed = box.size();
    box.detailsButton()->click();
    auto* details = box.findChild<QWidget*>(QStringLiteral("runDetails"));
    QVERIFY(details);
    QVERIFY(details->isVisible());
    QVERIFY(box.height() > closed.height());
    QVERIFY(button->state().expanded && !button->state().collapsed);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("隐藏详细信息"));
    // Whole on the small screen, its frame too (the offscreen platform's), OK in reach.
    QVERIFY2(room.contains(box.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                .arg(box.frameGeometry().x())
                                                                .arg(box.frameGeometry().y())
                                                                .arg(box.frameGeometry().width())
                                                                .arg(box.frameGeometry().height())));
    QVERIFY(room.contains(QRect(box.okButton()->mapToGlobal(QPoint(0, 0)), box.okButton()->size())));
    // What a screen reader reads and Ctrl+C copies: the missed character and the correction, the
    // figures of the end beside the result line, no two rows for one moment.
    auto* report = box.findChild<QPlainTextEdit*>(QStringLiteral("runReport"));
    QVERIFY(report);
    const QString text = report->toPlainText();
    QVERIFY(text.contains(QStringLiteral("“a” 打成 “s”：1 次")));
    QVERIFY(text.contains(QStringLiteral("回改：退回 1 个字，其中 1 个原本是错的。")));
    QVERIFY(text.contains(QStringLiteral("结束 0:12.4  输入")));
    QVERIFY(text.contains(QStringLiteral("结果（按考试的算法，同上）：") + resultText));
    QStringList times;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("字/分")) && line.startsWith(QStringLiteral("  ")))
            times << line.trimmed().section(QStringLiteral("  "), 0, 0);
    }
    QCOMPARE(times, (QStringList{QStringLiteral("0:05"), QStringLiteral("0:10"), QStringLiteral("结束 0:12.4")}));
    // The chart, where its module is built (beside the test, as beside the program); the test
    // command builds it. Loaded now.
    if (qEnvironmentVariableIsSet("CLAVORIN_STRICT") ||
        (!runChartModuleFile().isEmpty() &&
         QFileInfo::exists(QCoreApplication::applicationDirPath() + u'/' + runChartModuleFile())))
        QVERIFY2(box.findChild<QWidget*>(QStringLiteral("runChart")), qPrintable(runChartModule()));
    QVERIFY(!runChartModule().isEmpty());
    // Past the key guard, Ctrl+C copies the result and the details.
    now += MessageBox::keyGuardMs;
    QTest::keySequence(&box, QKeySequence::Copy);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith(resultText));
    QVERIFY(copied.contains(QStringLiteral("回改：退回 1 个字")));
    box.detailsButton()->click();
    QVERIFY(!details->isVisible());
    QVERIFY(button->state().collapsed);
    // Enter closes the box, on the details button too, whatever the theme has Enter do to a button.
    box.detailsButton()->setFocus();
    QTest::keyClick(box.detailsButton(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QCOMPARE(box.result(), int(QDialog::Accepted));
}

void TestServices::aBoxInsideTheWindow()
{
    // As on Wayland: over the middle of the window, on a veil that keeps clicks and keys from it.
    QWidget window;
    window.resize(900, 640);
    auto* field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    RunRecord record;
    for (int k = 0; k < 300; ++k)
        record.append({k * 200, k / 50, k % 50, u'a', u'a', RunEvent::Kind::Typed});
    const std::unique_ptr<MessageBox> made = makeResultBox(resultText, record, 60000, &window);
    MessageBox& box = *made;
    qint64 now = 1000;
    box.setClock([&now] { return now; });
    box.showInsideWindow();
    box.show();
    QVERIFY(box.isInsideWindow());
    QVERIFY(!box.isWindow());
    QTRY_COMPARE(QApplication::focusWidget(), box.okButton());
    auto* title = partOf<QLabel>(&box, "messageTitle");
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("考试结束"));
    QCOMPARE(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Name), QStringLiteral("考试结束"));
    const auto centred = [&] {
        const QRect at(box.mapTo(&window, QPoint(0, 0)), box.size());
        return qAbs(at.center().x() - window.rect().center().x()) <= 1 &&
               qAbs(at.center().y() - window.rect().center().y()) <= 1 && window.rect().contains(at);
    };
    QTRY_VERIFY(centred());
    // Keys and clicks meant for the window don't reach it; Tab stays in the box.
    now += MessageBox::keyGuardMs;
    QTest::keyClicks(field, QStringLiteral("abc"));
    QVERIFY(field->text().isEmpty());
    for (int k = 0; k < 4; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(box.isAncestorOf(QApplication::focusWidget()));
    }
    QTest::mouseClick(partOf<QWidget>(&window, "messageVeil"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(box.isVisible());
    // The details open inside the window, whole, in its middle.
    box.detailsButton()->click();
    QTRY_VERIFY(centred());
    // Enter closes it, and gives the window back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!box.isVisible());
    QVERIFY(!partOf<QWidget>(&window, "messageVeil")->isVisible());
}

void TestServices::chartLinesStandOut_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestServices::chartLinesStandOut()
{
    // Lines a reader must see: 3 to 1 against the chart's background.
    QFETCH(bool, dark);
    const RunChart::Colours colours = RunChart::colours(dark);
    for (const QColor& line : {colours.speed, colours.accuracy, colours.mistakes})
        QVERIFY2(contrastRatio(line, colours.background) >= 3.0,
                 qPrintable(QString::number(contrastRatio(line, colours.background))));
}

QTEST_MAIN(TestServices)
#include "tst_services.moc"
