#include "FakeServices.h"
#include "Form1.h"
#include "LineFont.h"
#include "PracticeText.h"

#include <QAccessible>
#include <QAction>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

#include <memory>

// QtTest runs the slots on a single TestForm object, so m_services lives through the whole run,
// while a form is local to its test and is gone before the next one starts.
class TestForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startupLayout_data();
    void startupLayout();
    void title();
    void menu();
    void helpMessage();
    void exitEndsTheProgram();
    void englishAndChineseOpenTheDialog();
    void lineFontAlignsColumns();
    void gridFitsTheWindowManagersFrame();

private:
    // The screen has to be set before the form is built, because the tests expect the finished
    // layout straight after construction.
    std::unique_ptr<Form1> makeForm(QRect screen = {0, 0, 1024, 768})
    {
        m_services.screen = screen;
        return std::make_unique<Form1>(m_services);
    }

    FakeServices m_services;
};

// lineWidth is the number of single-byte columns, width * 15 / 110 rounded down: 1024 gives 15360
// / 110 = 139, 1920 gives 261 and 640 gives 87.
void TestForm::startupLayout_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<int>("lineWidth");

    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << 139;
    // The available area begins at y = 32, which shows that the window goes to the area's corner
    // and not to 0, 0.
    QTest::newRow("1920x1080 below a panel") << QRect(0, 32, 1920, 1048) << 261;
    QTest::newRow("room for one pair") << QRect(0, 0, 640, 60) << 87;
}

void TestForm::startupLayout()
{
    QFETCH(QRect, screen);
    auto form = makeForm(screen);
    const int menuBar = form->menuBar()->sizeHint().height();
    // A pair of lines is 540 twips high, 36 pixels at 15 twips each. With a menu bar of 21 pixels,
    // 768 leaves 747, and 747 * 15 / 540 gives 20 whole pairs. The maximum keeps one pair on a
    // screen too low for any.
    const int expectedLines = std::max(1, (screen.height() - menuBar) * 15 / 540);

    QCOMPARE(form->windowTitle(), QStringLiteral("Clavorin"));
    QCOMPARE(form->maxLines(), expectedLines);
    QTEST(form->lineWidth(), "lineWidth");
    QCOMPARE(form->lineCount(), 0);
    QCOMPARE(form->textMode(), 0);
    QCOMPARE(form->pos(), screen.topLeft());
    QCOMPARE(form->width(), screen.width());
    // The client area is cut down to whole pairs, 720 pixels for 20 of them, so the window ends up
    // lower than the screen instead of showing part of a pair.
    QCOMPARE(form->clientArea()->size(), QSize(screen.width(), expectedLines * 36));
    QCOMPARE(form->height(), menuBar + expectedLines * 36);
    // Equal minimum and maximum sizes mean that the user can't resize the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());

    QVERIFY(form->referenceLine(expectedLines - 1));
    // Valid indices run from 0 to maxLines() - 1; one past the end gives null, which callers can
    // test for.
    QVERIFY(!form->referenceLine(expectedLines));
    QVERIFY(!form->typingLine(expectedLines));
    for (int i = 0; i < expectedLines; ++i) {
        const LineBox* reference = form->referenceLine(i);
        const LineBox* typing = form->typingLine(i);
        QCOMPARE(reference->geometry(), QRect(0, 36 * i, screen.width(), 18));
        // The first typing box starts 2 pixels to the right and keeps the full width, so it
        // reaches 2 pixels past the right edge of the client area.
        QCOMPARE(typing->geometry(), QRect(i == 0 ? 2 : 0, 36 * i + 18, screen.width(), 18));
        // isHidden() and not !isVisible(): the form itself isn't shown here, so isVisible() would
        // be false for the boxes even if nobody had hidden them.
        QVERIFY(reference->isHidden());
        QVERIFY(typing->isHidden());
        QVERIFY(reference->isLocked());
        QVERIFY(typing->isLocked());
        QCOMPARE(reference->backColor(), QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(typing->backColor(), QColor(Qt::black));
        QCOMPARE(reference->index(), i);
        QCOMPARE(typing->index(), i);
        QCOMPARE(reference->objectName(), QStringLiteral("rText1_%1").arg(i));
        QCOMPARE(typing->objectName(), QStringLiteral("rText2_%1").arg(i));
        // queryAccessibleInterface() takes a non-const QObject, hence the cast. The spoken names
        // count from 1, the object names from 0.
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<LineBox*>(reference))->text(QAccessible::Name),
                 QStringLiteral("参考行 %1").arg(i + 1));
        QCOMPARE(QAccessible::queryAccessibleInterface(const_cast<LineBox*>(typing))->text(QAccessible::Name),
                 QStringLiteral("输入行 %1").arg(i + 1));
    }
    // The last line pair ends exactly at the bottom of the client area.
    QCOMPARE(form->typingLine(expectedLines - 1)->geometry().bottom() + 1, form->clientArea()->height());
}

void TestForm::title()
{
    auto form = makeForm();
    QLabel* l1 = form->titleLabel(1);
    QLabel* l2 = form->titleLabel(2);
    QLabel* l3 = form->titleLabel(3);
    for (QLabel* label : {l1, l2, l3}) {
        QCOMPARE(label->text(), QStringLiteral("Clavorin"));
        QCOMPARE(label->font().pointSize(), 76);
        QCOMPARE(label->size(), label->sizeHint());
        // The three labels lie almost on top of one another, so a filled background would hide the
        // ones beneath.
        QVERIFY(!label->autoFillBackground());
    }
    // Shadow of 38 twips, drawn at the nearest whole pixel.
    QCOMPARE(l1->pos(), l3->pos() - QPoint(3, 3));
    // 38 twips at 15 to the pixel are 2.53, so 3 pixels. One shadow copy lies up and to the left
    // of the title, this one down and to the right.
    QCOMPARE(l2->pos(), l3->pos() + QPoint(3, 3));
    // Centred on the window; the lower edge on the middle of the client area as it was at start.
    const int startClientHeight = 768 - form->menuBar()->sizeHint().height();
    // startClientHeight is the height before the cut to whole pairs; clientArea()->height() would
    // give another middle. A difference of one pixel is allowed because halving and conversion
    // from twips both round.
    QVERIFY(qAbs(l3->x() - (1024 - l1->width()) / 2) <= 1);
    QVERIFY(qAbs(l3->y() - (startClientHeight / 2 - l1->height())) <= 1);
    QCOMPARE(l1->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(l2->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(l3->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // Drawn beneath one another, and all beneath the line boxes.
    const QObjectList children = form->clientArea()->children();
    // Qt paints siblings in the order of children(), the last one on top: white first, then black,
    // then blue, then the line boxes.
    QVERIFY(children.indexOf(l1) < children.indexOf(l2));
    QVERIFY(children.indexOf(l2) < children.indexOf(l3));
    QVERIFY(children.indexOf(l3) < children.indexOf(form->referenceLine(0)));
}

void TestForm::menu()
{
    auto form = makeForm();
    const QList<QAction*> items = form->menuBar()->actions();
    const QStringList names = {QStringLiteral("b1"),       QStringLiteral("mEnglish"), QStringLiteral("b2"),
                               QStringLiteral("mChinese"), QStringLiteral("b3"),       QStringLiteral("mBegin"),
                               QStringLiteral("b4"),       QStringLiteral("mStop"),    QStringLiteral("b5"),
                               QStringLiteral("mExit"),    QStringLiteral("b6"),       QStringLiteral("mHelp"),
                               QStringLiteral("b7")};
    const QStringList captions = {QStringLiteral("◆"),        QStringLiteral("英文(&E)"), QStringLiteral("◆"),
                                  QStringLiteral("中文(&C)"), QStringLiteral("◆"),        QStringLiteral("开始(&B)"),
                                  QStringLiteral("◆"),        QStringLiteral("停止(&S)"), QStringLiteral("◆"),
                                  QStringLiteral("退出(&X)"), QStringLiteral("◆"),        QStringLiteral("帮助(&H)"),
                                  QStringLiteral("◆")};
    // The ◆ items are disabled and serve as ornaments. Begin and stop are disabled too, as no text
    // is loaded yet.
    const QList<bool> enabled = {false, true, false, true, false, false, false, false, false, true, false, true, false};
    // Must come before the loop: a failed QCOMPARE leaves the function, so the loop can't index
    // past the 13 entries of the lists above.
    QCOMPARE(items.size(), 13);
    for (int i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i]->objectName(), names[i]);
        QCOMPARE(items[i]->text(), captions[i]);
        QCOMPARE(items[i]->isEnabled(), enabled[i]);
        QVERIFY(!items[i]->menu());
        // The object names are more than labels: command() finds the action by them, so a renamed
        // action is lost to its callers.
        QCOMPARE(form->command(names[i]), items[i]);
        // What a screen reader says for the item: its caption without the access-key marker.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form->menuBar());
        // Relies on the accessible children having the order of the actions. remove() changes the
        // string in place, so it works on a copy: "英文(&E)" becomes "英文(E)".
        QCOMPARE(bar->child(i)->text(QAccessible::Name), QString(captions[i]).remove(u'&'));
    }
    // A native menu bar may sit outside the window, and then the heights worked out from its size
    // hint would be wrong.
    QVERIFY(!form->menuBar()->isNativeMenuBar());
}

void TestForm::helpMessage()
{
    auto form = makeForm();
    m_services.messages.clear();
    form->command(QStringLiteral("mHelp"))->trigger();
    QCOMPARE(m_services.messages.size(), 1);
    const auto& message = m_services.messages.first();
    // The text is compared to the character, with its leading \r and the two spaces before the
    // empty line.
    QCOMPARE(message.text, QStringLiteral("\r点击【英文】菜单项选择英文文本；\r\n"
                                          "点击【中文】菜单项选择中文文本；\r\n"
                                          "点击【开始】菜单项开始进行考试；\r\n"
                                          "点击【停止】菜单项可以结束考试；\r\n"
                                          "在行内可用退格键删除错误的输入；  \r\n\r\n"
                                          "网址："));
    QCOMPARE(message.icon, WindowServices::Information);
    QCOMPARE(message.title, QStringLiteral("Clavorin"));
}

void TestForm::exitEndsTheProgram()
{
    auto form = makeForm();
    m_services.endRequests = 0;
    form->command(QStringLiteral("mExit"))->trigger();
    // The fake counts the request instead of ending the process, so the test can go on after the
    // trigger.
    QCOMPARE(m_services.endRequests, 1);
}

void TestForm::englishAndChineseOpenTheDialog()
{
    auto form = makeForm();
    m_services.dialogsShown = 0;
    form->command(QStringLiteral("mEnglish"))->trigger();
    // Checked between the two triggers because the fake keeps the title of the last dialog only.
    QCOMPARE(m_services.lastDialogTitle, QStringLiteral("打开英文练习文本"));
    form->command(QStringLiteral("mChinese"))->trigger();
    QCOMPARE(m_services.lastDialogTitle, QStringLiteral("打开中文练习文本"));
    QCOMPARE(m_services.dialogsShown, 2);
    // Filter and folder are read after the second trigger, so these two lines check the dialog for
    // Chinese.
    QCOMPARE(m_services.lastFilter, QStringLiteral("*.txt (*.txt)"));
    QCOMPARE(m_services.lastInitialDir, QCoreApplication::applicationDirPath());
}

void TestForm::lineFontAlignsColumns()
{
    auto form = makeForm();
    const QFont font = form->referenceLine(1)->font();
    // On failure the message names the font family, since the outcome depends on the fonts
    // installed.
    QVERIFY2(LineFont::fits(font), qPrintable(font.family()));
    const QFontMetricsF metrics(font);
    // The column arithmetic rests on this: an ideograph has to be exactly twice as wide as a Latin
    // letter.
    QCOMPARE(2 * metrics.horizontalAdvance(QLatin1Char('a')), metrics.horizontalAdvance(QChar(u'中')));
    // A line box is 18 pixels high, half a pair; a taller font would be cut off.
    QVERIFY(metrics.height() <= 18);
    QCOMPARE(form->typingLine(1)->font(), font);

    // A line of LineWidth single-byte characters fits the box.
    QVERIFY(metrics.horizontalAdvance(QString(form->lineWidth(), QLatin1Char('m'))) <= form->referenceLine(1)->width());

    // Mixed text: every column of the reference line sits over the same column of the typing line;
    // a tab takes one column, wherever it stands.
    const QString mixed = QStringLiteral("Ab中文，x“y”…—1　2\t3。\t\t€\t中");
    LineBox* reference = form->referenceLine(1);
    LineBox* typing = form->typingLine(1);
    reference->setText(mixed);
    typing->setText(mixed);
    int columns = 0;
    // Runs up to and including mixed.size(), so the position behind the last character is checked
    // too.
    for (int k = 0; k <= mixed.size(); ++k) {
        QTextCursor r(reference->document());
        QTextCursor t(typing->document());
        r.setPosition(k);
        t.setPosition(k);
        QCOMPARE(reference->cursorRect(r).x(), typing->cursorRect(t).x());
        // The product is rounded, not the width of a single column, so a fractional width doesn't
        // add up to an error along the line. At k = 3, after "Ab中", columns is 1 + 1 + 2 = 4.
        QCOMPARE(reference->cursorRect(r).x(), qRound(columns * metrics.horizontalAdvance(QLatin1Char('a'))));
        if (k < mixed.size())
            columns += PracticeText::characterWidth(mixed[k]);
    }
}

void TestForm::gridFitsTheWindowManagersFrame()
{
    auto form = makeForm();
    const int menuBar = form->menuBar()->sizeHint().height();
    // Left 4, top 30, right 4, bottom 4: the frame takes 8 pixels of width and 34 of height.
    const QMargins frame(4, 30, 4, 4);
    form->adaptToFrame(frame);
    // With a menu bar of 21 pixels, 768 - 34 - 21 = 713 leaves room for 19 pairs, one fewer than
    // without a frame.
    const int lines = (768 - 34 - menuBar) / 36;
    QCOMPARE(form->maxLines(), lines);
    // 15240 / 110 gives 138 columns, one fewer than the 139 at startup.
    QCOMPARE(form->lineWidth(), 1016 * 15 / 110);
    QCOMPARE(form->size(), QSize(1016, menuBar + lines * 36));
    // height() leaves the frame out, so its 34 pixels are added to check that the framed window
    // fits the screen.
    QVERIFY(form->height() + 34 <= 768);
    QVERIFY(!form->referenceLine(lines));
    QVERIFY(!form->typingLine(lines));
    QCOMPARE(form->typingLine(lines - 1)->geometry(), QRect(0, 36 * (lines - 1) + 18, 1016, 18));

    // Once a text is in the grid, the grid stays as it is.
    QTemporaryDir dir;
    QFile file(dir.filePath("text.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("some text");
    file.close();
    // The path that the fake dialog hands back when the command asks for a file.
    m_services.nextFiles = {file.fileName()};
    form->command("mEnglish")->trigger();
    // Makes sure that the text is loaded; otherwise the check below would prove nothing.
    QCOMPARE(form->lineCount(), 1);
    // This frame would leave 1004 pixels, 136 columns, so an unchanged line width shows that the
    // call left the grid alone.
    form->adaptToFrame(QMargins(10, 60, 10, 10));
    QCOMPARE(form->maxLines(), lines);
    QCOMPARE(form->lineWidth(), 1016 * 15 / 110);
}

QTEST_MAIN(TestForm)
#include "tst_form.moc"
