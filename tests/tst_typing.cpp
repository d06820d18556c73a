#include "FormFixture.h"

#include <QMimeData>

// Steps of a scenario, each "verb:argument", all sent where the keyboard focus is, as a user's
// input would be, except clicks, which name their line:
//   type:abc        keys, one by one
//   key:Ctrl+A      one key combination
//   commit:中文     an input method commits a phrase
//   preedit:zhong   an input method shows an uncommitted composition
//   paste:abc       the clipboard is pasted
//   click:T1:0      click typing line 1 at character 0 (R for a reference line)
//   dclick:T0:1     double-click
//   press:T0:1      press the left button there and hold it; release:T0:1 lets it go
using Steps = QStringList;

class TestTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scenario_data();
    void scenario();
    void dropIsRefused();
    void phases();
    void tickShowsTheFiguresInTheCaption();
    void stopShowsTheResult();
    void stopBeforeTheFirstTickReadsTheClock();
    void finishingTheLastLineEndsTheRun_data();
    void finishingTheLastLineEndsTheRun();
    void emptyReferenceLinesAreCompleteAtOnce_data();
    void emptyReferenceLinesAreCompleteAtOnce();
    void accessKeysDuringARun();
    void helpDropsAComposition();
    void beginAgainStartsAfresh();
    void completeLinesKeepTheFocusAfterTheRun();

private:
    static void run(FormFixture& f, const Steps& steps);
    static void checkInvariants(FormFixture& f);
};

void TestTyping::run(FormFixture& f, const Steps& steps)
{
    for (const QString& step : steps) {
        const qsizetype colon = step.indexOf(QLatin1Char(':'));
        const QString verb = step.left(colon);
        const QString arg = step.mid(colon + 1);
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, qPrintable(step));
        if (verb == u"type") {
            FormFixture::type(arg);
        } else if (verb == u"key") {
            QTest::keySequence(target, QKeySequence(arg));
        } else if (verb == u"commit") {
            FormFixture::commit(target, arg);
        } else if (verb == u"preedit") {
            QInputMethodEvent event(arg, {{QInputMethodEvent::Cursor, int(arg.size()), 1, {}}});
            QApplication::sendEvent(target, &event);
        } else if (verb == u"paste") {
            FormFixture::paste(target, arg);
        } else if (verb == u"click" || verb == u"dclick" || verb == u"press" || verb == u"release") {
            const QStringList parts = arg.split(QLatin1Char(':'));
            const int index = parts[0].mid(1).toInt();
            LineBox* box = parts[0].startsWith(u'T') ? f.form->typingLine(index) : f.form->referenceLine(index);
            const QPoint at = FormFixture::pointAt(box, parts[1].toInt());
            if (verb == u"press")
                QTest::mousePress(box->viewport(), Qt::LeftButton, {}, at);
            else if (verb == u"release")
                QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at);
            else
                QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
            if (verb == u"dclick") {
                // As a mouse does it: the second press arrives as a double-click, then the release.
                QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, at);
            }
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

// What must hold after any input during a run.
void TestTyping::checkInvariants(FormFixture& f)
{
    const Form1& form = *f.form;
    int firstUnfinished = -1;
    for (int i = 0; i < form.lineCount(); ++i) {
        const LineBox* reference = form.referenceLine(i);
        const LineBox* typing = form.typingLine(i);
        QVERIFY(typing->length() <= reference->length());
        if (firstUnfinished < 0 && typing->length() < reference->length())
            firstUnfinished = i;
        for (int j = 0; j < typing->length(); ++j) {
            const QColor expected = typing->text()[j] == reference->text()[j] ? QColor(0, 255, 0) : QColor(255, 0, 0);
            QVERIFY2(typing->charColor(j) == expected,
                     qPrintable(QStringLiteral("line %1, character %2").arg(i).arg(j)));
        }
    }
    if (firstUnfinished >= 0 && f.enabled("mStop")) {
        QCOMPARE(f.focusIndex(), firstUnfinished);
        LineBox* line = form.typingLine(firstUnfinished);
        QCOMPARE(line->selStart(), line->length());
        QCOMPARE(line->selLength(), 0);
        QVERIFY(form.doneLength() <= line->length());
        QVERIFY(!line->isLocked());
    }
}

void TestTyping::scenario_data()
{
    QTest::addColumn<QString>("mode");  // mEnglish or mChinese
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("beeps");

    const QString en = QStringLiteral("mEnglish");  // lines "abcdef", "ghijkl", "mnopqr"
    const QString zh = QStringLiteral("mChinese");  // lines "中文字", "你好吗", "世界大"
    using L = QStringList;

    QTest::newRow("right characters") << en << Steps{"type:abc"} << L{"abc", "", ""} << 0;
    QTest::newRow("a wrong character beeps once") << en << Steps{"type:abx"} << L{"abx", "", ""} << 1;
    QTest::newRow("case counts") << en << Steps{"type:aBc"} << L{"aBc", "", ""} << 1;
    QTest::newRow("backspace, then the character is checked anew")
        << en << Steps{"type:abx", "key:Backspace", "type:c"} << L{"abc", "", ""} << 1;
    QTest::newRow("backspace, then wrong again")
        << en << Steps{"type:ax", "key:Backspace", "type:y"} << L{"ay", "", ""} << 2;
    QTest::newRow("backspace on an empty line") << en << Steps{"key:Backspace", "type:a"} << L{"a", "", ""} << 0;
    QTest::newRow("a full line passes on to the next") << en << Steps{"type:abcdefg"} << L{"abcdef", "g", ""} << 0;
    QTest::newRow("complete with wrong characters still passes on")
        << en << Steps{"type:abXdeY", "type:g"} << L{"abXdeY", "g", ""} << 2;
    QTest::newRow("Ctrl+Backspace: the rest is checked anew")
        << en << Steps{"type:abx", "key:Ctrl+Backspace", "type:ab"} << L{"ab", "", ""} << 1;
    QTest::newRow("a Backspace that deletes nothing checks nothing again")
        << en << Steps{"type:ax", "key:Ctrl+Shift+Backspace", "type:c"} << L{"axc", "", ""} << 1;
    QTest::newRow("arrows, Home, End, Page keys do nothing")
        << en
        << Steps{"type:ab", "key:Left", "key:Home", "key:Shift+Home", "key:Ctrl+Left", "key:PgUp", "key:Up", "type:c"}
        << L{"abc", "", ""} << 0;
    QTest::newRow("select all, then typing adds at the end")
        << en << Steps{"type:ab", "key:Ctrl+A", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("cut has nothing to cut")
        << en << Steps{"type:ab", "key:Ctrl+A", "key:Ctrl+X", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("Enter adds nothing") << en << Steps{"type:ab", "key:Return", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("paste is checked like typing") << en << Steps{"paste:abx"} << L{"abx", "", ""} << 1;
    QTest::newRow("overlong paste on a middle line is cut and checked once")
        << en << Steps{"type:abcdef", "paste:ghijkXZZZ"} << L{"abcdef", "ghijkX", ""} << 1;
    QTest::newRow("overlong paste keeps the colours of what was typed before")
        << en << Steps{"type:abx", "paste:defXYZ", "type:g"} << L{"abxdef", "g", ""} << 1;
    QTest::newRow("paste with line breaks") << en << Steps{"paste:ab\r\ncd"} << L{"abcd", "", ""} << 0;
    QTest::newRow("click in a later line") << en << Steps{"type:ab", "click:T2:0", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("click in an earlier line")
        << en << Steps{"type:abcdef", "type:g", "click:T0:2", "type:h"} << L{"abcdef", "gh", ""} << 0;
    QTest::newRow("click in a reference line")
        << en << Steps{"type:ab", "click:R1:3", "click:R0:0", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("click inside the line") << en << Steps{"type:abc", "click:T0:1", "type:d"} << L{"abcd", "", ""} << 0;
    QTest::newRow("double-click selects nothing")
        << en << Steps{"type:abc", "dclick:T0:1", "type:d"} << L{"abcd", "", ""} << 0;
    QTest::newRow("tab is a character") << en << Steps{"type:ab", "key:Tab"} << L{"ab\t", "", ""} << 1;
    QTest::newRow("typing while the mouse button is held inside the line")
        << en << Steps{"type:abc", "press:T0:1", "type:d", "key:Backspace", "type:d", "release:T0:1", "type:e"}
        << L{"abcde", "", ""} << 0;
    QTest::newRow("a phrase while the mouse button is held")
        << zh << Steps{"commit:中", "press:T0:0", "commit:文", "release:T0:0"} << L{"中文", "", ""} << 0;
    QTest::newRow("select all while the mouse button is held")
        << en << Steps{"type:ab", "press:T0:1", "key:Ctrl+A", "type:c", "release:T0:1"} << L{"abc", "", ""} << 0;
    QTest::newRow("Alt or Super with a letter types nothing")
        << en << Steps{"type:ab", "key:Alt+Q", "key:Alt+C", "key:Meta+E", "key:Alt+Shift+D", "type:c"}
        << L{"abc", "", ""} << 0;

    QTest::newRow("a phrase committed at once") << zh << Steps{"commit:中文"} << L{"中文", "", ""} << 0;
    QTest::newRow("a phrase with one wrong character") << zh << Steps{"commit:中人"} << L{"中人", "", ""} << 1;
    QTest::newRow("a phrase that completes the line")
        << zh << Steps{"commit:中文字", "commit:你"} << L{"中文字", "你", ""} << 0;
    QTest::newRow("a phrase running past the line is cut")
        << zh << Steps{"commit:中文字你好"} << L{"中文字", "", ""} << 0;
    QTest::newRow("a phrase past the end of a begun line keeps the colours before it")
        << zh << Steps{"commit:中人", "commit:字你好", "commit:你"} << L{"中人字", "你", ""} << 1;
    QTest::newRow("a wrong phrase past the line beeps once a character")
        << zh << Steps{"commit:中人人你"} << L{"中人人", "", ""} << 2;
    QTest::newRow("preedit is not input") << zh << Steps{"preedit:zhong", "commit:中"} << L{"中", "", ""} << 0;
    QTest::newRow("phrase, backspace, phrase")
        << zh << Steps{"commit:中人", "key:Backspace", "commit:文字"} << L{"中文字", "", ""} << 1;
}

void TestTyping::scenario()
{
    QFETCH(QString, mode);
    QFETCH(Steps, steps);

    FormFixture f;
    f.load(qPrintable(mode),
           mode == u"mEnglish" ? QStringLiteral("abcdefghijklmnopqr") : QStringLiteral("中文字你好吗世界大"));
    QCOMPARE(f.form->lineCount(), 3);
    f.trigger("mBegin");
    QCOMPARE(f.focusIndex(), 0);

    run(f, steps);
    QTEST(f.typed(), "typed");
    QTEST(f.services.beeps, "beeps");
    checkInvariants(f);
}

void TestTyping::dropIsRefused()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.trigger("mBegin");
    LineBox* line = f.form->typingLine(0);
    QVERIFY(!line->acceptDrops());
    QVERIFY(!line->viewport()->acceptDrops());
}

void TestTyping::phases()
{
    FormFixture f;
    auto menu = [&] {
        QString states;
        for (const char* c : {"mEnglish", "mChinese", "mBegin", "mStop", "mExit", "mHelp"})
            states += f.enabled(c) ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    auto locks = [&] {
        QString states;
        for (int i = 0; i < 3; ++i)
            states += f.form->typingLine(i)->isLocked() ? QLatin1Char('L') : QLatin1Char('u');
        return states;
    };

    QCOMPARE(menu(), QStringLiteral("110011"));  // no text
    QVERIFY(!f.form->isTimerActive());
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    QCOMPARE(menu(), QStringLiteral("111011"));  // ready
    QVERIFY(!f.form->isTimerActive());
    f.trigger("mBegin");
    QCOMPARE(menu(), QStringLiteral("000101"));  // running
    QVERIFY(f.form->isTimerActive());
    QCOMPARE(locks(), QStringLiteral("uLL"));
    FormFixture::type(QStringLiteral("abcdef"));
    QCOMPARE(locks(), QStringLiteral("uuL"));
    f.trigger("mStop");
    QCOMPARE(menu(), QStringLiteral("111011"));  // stopped
    QVERIFY(!f.form->isTimerActive());
    QCOMPARE(locks(), QStringLiteral("LLL"));
    QCOMPARE(f.typed(), QStringList({QStringLiteral("abcdef"), QString(), QString()}));
}

void TestTyping::tickShowsTheFiguresInTheCaption()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.services.clock = 1000;
    f.trigger("mBegin");
    f.form->tick();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("英文打字考试：正确数=0，正确率=0%，用时=0:0分，速度=0字/分。"));
    FormFixture::type(QStringLiteral("abx"));
    f.services.clock = 1125;
    f.form->tick();
    QCOMPARE(f.form->windowTitle(), QStringLiteral("英文打字考试：正确数=2，正确率=66.67%，用时=2:5分，速度=1字/分。"));
    QCOMPARE(f.form->nowTime(), qint64(1125));
}

void TestTyping::stopShowsTheResult()
{
    FormFixture f;
    f.load("mChinese", QStringLiteral("中文字你好吗世界大"));
    f.services.clock = 50;
    f.trigger("mBegin");
    FormFixture::commit(QApplication::focusWidget(), QStringLiteral("中文字"));
    FormFixture::commit(QApplication::focusWidget(), QStringLiteral("你好"));
    f.services.clock = 110;
    f.form->tick();
    const QString caption = f.form->windowTitle();
    QCOMPARE(caption, QStringLiteral("中文打字考试：正确数=5，正确率=100%，用时=1:0分，速度=5字/分。"));
    f.services.clock = 111;
    f.trigger("mStop");
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("中文打字考试：正确数=5，正确率=100%，用时=1:1分，速度=5字/分。"));
    QCOMPARE(f.services.messages[0].title, QStringLiteral("考试结束"));
    QCOMPARE(f.services.messages[0].icon, WindowServices::Information);
    // The final figures stay in the caption once the box is closed.
    QCOMPARE(f.form->windowTitle(), f.services.messages[0].text);
}

void TestTyping::stopBeforeTheFirstTickReadsTheClock()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.services.clock = 5000;
    f.trigger("mBegin");
    FormFixture::type(QStringLiteral("abc"));
    f.services.clock = 5007;
    f.trigger("mStop");
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("英文打字考试：正确数=3，正确率=100%，用时=0:7分，速度=26字/分。"));
}

void TestTyping::finishingTheLastLineEndsTheRun_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("beeps");

    QTest::newRow("typed") << Steps{"type:abcdefghijklmnopqX"} << 1;
    QTest::newRow("overlong paste on the last line") << Steps{"type:abcdefghijkl", "paste:mnopXrZZZ"} << 1;
}

void TestTyping::finishingTheLastLineEndsTheRun()
{
    QFETCH(Steps, steps);
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.services.clock = 10;
    f.trigger("mBegin");
    f.services.clock = 70;
    run(f, steps);
    QTEST(f.services.beeps, "beeps");
    QCOMPARE(f.typed().last().size(), 6);
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].title, QStringLiteral("考试结束"));
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("英文打字考试：正确数=17，正确率=94.44%，用时=1:0分，速度=17字/分。"));
    QVERIFY(!f.form->isTimerActive());
    QVERIFY(!f.enabled("mStop"));
    QVERIFY(f.enabled("mBegin"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.form->typingLine(i)->isLocked());
}

void TestTyping::emptyReferenceLinesAreCompleteAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("references");

    // Lines of six: a stretch of six spaces or more is dealt as an empty line.
    QTest::newRow("in the middle") << "abcdef      ghijkl" << QStringList{"abcdef", "", "ghijkl"};
    QTest::newRow("two in a row") << "abcdef            " + QString(6, QLatin1Char('x'))
                                  << QStringList{"abcdef", "", ""};
    QTest::newRow("the last in play") << "abcdefghijkl      mnopqr" << QStringList{"abcdef", "ghijkl", ""};
}

void TestTyping::emptyReferenceLinesAreCompleteAtOnce()
{
    QFETCH(QString, text);
    QFETCH(QStringList, references);
    FormFixture f;
    f.load("mEnglish", text);
    for (int i = 0; i < f.form->lineCount(); ++i)
        QCOMPARE(f.form->referenceLine(i)->text(), references.value(i));
    // Twice: a second run starts from lines the first left unlocked or locked.
    for (int run = 1; run <= 2; ++run) {
        f.trigger("mBegin");
        for (const QString& line : references)
            FormFixture::type(line);
        QCOMPARE(f.typed(), references);
        QCOMPARE(f.services.messages.size(), run);
        QCOMPARE(f.services.messages.last().title, QStringLiteral("考试结束"));
        QVERIFY(!f.enabled("mStop"));
    }
}

void TestTyping::accessKeysDuringARun()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.trigger("mBegin");
    FormFixture::type(QStringLiteral("ab"));
    // Disabled commands: the keys do nothing at all.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(f.typed().first(), QStringLiteral("ab"));
    QVERIFY(f.services.messages.isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QCOMPARE(f.services.messages.size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(f.services.messages.size(), 2);
    QCOMPARE(f.services.messages.last().title, QStringLiteral("考试结束"));
    QCOMPARE(f.typed().first(), QStringLiteral("ab"));
    QCOMPARE(f.services.beeps, 0);
}

void TestTyping::helpDropsAComposition()
{
    FormFixture f;
    f.load("mChinese", QStringLiteral("中文字你好吗世界大"));
    f.trigger("mBegin");
    FormFixture::commit(QApplication::focusWidget(), QStringLiteral("中"));
    LineBox* line = f.form->typingLine(0);
    QInputMethodEvent composing(QStringLiteral("wen"), {});
    QApplication::sendEvent(line, &composing);
    QVERIFY(line->isComposing());
    f.trigger("mHelp");
    QVERIFY(!line->isComposing());
    QCOMPARE(line->text(), QStringLiteral("中"));
    FormFixture::commit(line, QStringLiteral("文"));
    QCOMPARE(line->text(), QStringLiteral("中文"));
    QCOMPARE(f.services.beeps, 0);
}

void TestTyping::beginAgainStartsAfresh()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.trigger("mBegin");
    FormFixture::type(QStringLiteral("abcdefgX"));
    f.trigger("mStop");
    f.services.beeps = 0;
    f.trigger("mBegin");
    QCOMPARE(f.typed(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(f.focusIndex(), 0);
    QCOMPARE(f.form->curLength(), 0);
    QCOMPARE(f.form->doneLength(), 0);
    FormFixture::type(QStringLiteral("aX"));
    QCOMPARE(f.typed(), QStringList({QStringLiteral("aX"), QString(), QString()}));
    QCOMPARE(f.services.beeps, 1);
    checkInvariants(f);
}

void TestTyping::completeLinesKeepTheFocusAfterTheRun()
{
    FormFixture f;
    f.load("mEnglish", QStringLiteral("abcdefghijklmnopqr"));
    f.trigger("mBegin");
    FormFixture::type(QStringLiteral("abcdefghijklmnopqr"));
    QVERIFY(!f.enabled("mStop"));
    QTest::mouseClick(f.form->typingLine(0)->viewport(), Qt::LeftButton, {}, QPoint(3, 9));
    QCOMPARE(f.focusIndex(), 0);
    QTest::mouseClick(f.form->referenceLine(1)->viewport(), Qt::LeftButton, {}, QPoint(3, 9));
    QCOMPARE(f.focusIndex(), 1);
}

QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
