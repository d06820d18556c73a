/*
 * Plays a typist at a whole window: each test builds its own WindowFixture and, where a run is
 * needed, loads a text, triggers Begin and feeds in keys, phrases, pastes or clicks. Input goes
 * through the focused widget or a given line, and the outcome is read back from the typing lines,
 * the caption and the fixture's services, which hold the clock, the beep count and the message
 * boxes. A clock value has to be set before the Begin, tick or Stop that is to read it. Where a
 * test has a table, the function ending in _data fills it and the test body runs once for each
 * row.
 */
#include "Lines.h"
#include "WindowFixture.h"
#include "typing/RunReport.h"

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QLabel>
#include <QMimeData>

// Steps of a scenario, as runSteps (Lines.h) takes them.
using Steps = QStringList;

// Qt Test finds the tests as private slots and pairs a slot with its table by name, so renaming
// scenario() without scenario_data() would leave it with no rows to fetch.
class TestTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scenario_data();
    void scenario();
    void dropIsRefused();
    void phases();
    void tickShowsTheFiguresInTheCaption();
    void stopShowsTheResult();
    void captionsWrittenPastQt();
    void aWordTakenBackIsACorrectionForEachCharacter();
    void stopBeforeTheFirstTickReadsTheClock();
    void finishingTheLastLineEndsTheRun_data();
    void finishingTheLastLineEndsTheRun();
    void emptyReferenceLinesAreCompleteAtOnce_data();
    void emptyReferenceLinesAreCompleteAtOnce();
    void accessKeysDuringARun();
    void accessKeyWithAltReleasedFirst();
    void helpDropsAComposition();
    void widthHintInTheWindow_data();
    void widthHintInTheWindow();
    void typingBeforeBeginSaysWhatToDo_data();
    void typingBeforeBeginSaysWhatToDo();
    void beginAgainStartsAfresh();
    void assistiveTechnologyEditsOnlyTheEnd_data();
    void assistiveTechnologyEditsOnlyTheEnd();
    void completeLinesKeepTheFocusAfterTheRun();
};

// One row is one run from Begin: the steps, what the three lines hold afterwards, and the beeps
// for the whole run. Beeps are never taken back, so a mistake that is corrected still counts in
// its row.
void TestTyping::scenario_data()
{
    QTest::addColumn<QString>("mode");  // actionEnglish or actionChinese
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<int>("beeps");

    const QString en = QStringLiteral("actionEnglish");  // lines "abcdef", "ghijkl", "mnopqr"
    const QString zh = QStringLiteral("actionChinese");  // lines "中文字", "你好吗", "世界大"
    using L = QStringList;

    QTest::newRow("right characters") << en << Steps{"type:abc"} << L{"abc", "", ""} << 0;
    // "abx" against "abcdef": a and b are right, x stands where c belongs, so one beep.
    QTest::newRow("a wrong character beeps once") << en << Steps{"type:abx"} << L{"abx", "", ""} << 1;
    QTest::newRow("case counts") << en << Steps{"type:aBc"} << L{"aBc", "", ""} << 1;
    QTest::newRow("backspace, then the character is checked anew")
        << en << Steps{"type:abx", "key:Backspace", "type:c"} << L{"abc", "", ""} << 1;
    // Two different wrong characters in the same place are two mistakes: x against b, then y
    // against b.
    QTest::newRow("backspace, then wrong again")
        << en << Steps{"type:ax", "key:Backspace", "type:y"} << L{"ay", "", ""} << 2;
    QTest::newRow("backspace on an empty line") << en << Steps{"key:Backspace", "type:a"} << L{"a", "", ""} << 0;
    QTest::newRow("a full line passes on to the next") << en << Steps{"type:abcdefg"} << L{"abcdef", "g", ""} << 0;
    // Passing on depends on the line's length, not on its being right: X against c and Y against f
    // make two beeps, and the g still lands on the second line.
    QTest::newRow("complete with wrong characters still passes on")
        << en << Steps{"type:abXdeY", "type:g"} << L{"abXdeY", "g", ""} << 2;
    // The key takes back the whole word "abx", wrong x included. The "ab" typed after it is right,
    // so the count stays at the one beep for x.
    QTest::newRow("Ctrl+Backspace: the rest is checked anew")
        << en << Steps{"type:abx", "key:Ctrl+Backspace", "type:ab"} << L{"ab", "", ""} << 1;
    // The key leaves "ax" as it is. Were the line checked again, the x would beep a second time;
    // the c that follows is right for the third place.
    QTest::newRow("a Backspace that deletes nothing checks nothing again")
        << en << Steps{"type:ax", "key:Ctrl+Shift+Backspace", "type:c"} << L{"axc", "", ""} << 1;
    QTest::newRow("arrows, Home, End, Page keys do nothing")
        << en
        << Steps{"type:ab", "key:Left", "key:Home", "key:Shift+Home", "key:Ctrl+Left", "key:PgUp", "key:Up", "type:c"}
        << L{"abc", "", ""} << 0;
    // If Ctrl+A really selected the text, the c would replace "ab" and the line would hold "c"
    // alone.
    QTest::newRow("select all, then typing adds at the end")
        << en << Steps{"type:ab", "key:Ctrl+A", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("cut has nothing to cut")
        << en << Steps{"type:ab", "key:Ctrl+A", "key:Ctrl+X", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("Enter adds nothing") << en << Steps{"type:ab", "key:Return", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("paste is checked like typing") << en << Steps{"paste:abx"} << L{"abx", "", ""} << 1;
    // The second line has room for six, so "ghijkXZZZ" is cut to "ghijkX". X against l beeps once;
    // the three Z neither beep nor go on to the third line.
    QTest::newRow("overlong paste on a middle line is cut and checked once")
        << en << Steps{"type:abcdef", "paste:ghijkXZZZ"} << L{"abcdef", "ghijkX", ""} << 1;
    // Three places are left after "abx", so only "def" of the paste goes in. The one beep is the x
    // typed earlier, and the g shows that the line now counts as full.
    QTest::newRow("overlong paste keeps the colours of what was typed before")
        << en << Steps{"type:abx", "paste:defXYZ", "type:g"} << L{"abxdef", "g", ""} << 1;
    // The line break is dropped rather than moving to the next line or counting as a wrong
    // character: "ab" and "cd" join up as "abcd".
    QTest::newRow("paste with line breaks") << en << Steps{"paste:ab\r\ncd"} << L{"abcd", "", ""} << 0;
    QTest::newRow("click in a later line") << en << Steps{"type:ab", "click:T2:0", "type:c"} << L{"abc", "", ""} << 0;
    // The click does not take the input back: the h goes in after the g on the second line, and
    // the full first line stays as it was.
    QTest::newRow("click in an earlier line")
        << en << Steps{"type:abcdef", "type:g", "click:T0:2", "type:h"} << L{"abcdef", "gh", ""} << 0;
    QTest::newRow("click in a reference line")
        << en << Steps{"type:ab", "click:R1:3", "click:R0:0", "type:c"} << L{"abc", "", ""} << 0;
    QTest::newRow("click inside the line") << en << Steps{"type:abc", "click:T0:1", "type:d"} << L{"abcd", "", ""} << 0;
    QTest::newRow("double-click selects nothing")
        << en << Steps{"type:abc", "dclick:T0:1", "type:d"} << L{"abcd", "", ""} << 0;
    // Tab must not move the focus during a run. It goes into the line and is checked against c,
    // which makes the beep.
    QTest::newRow("tab is a character") << en << Steps{"type:ab", "key:Tab"} << L{"ab\t", "", ""} << 1;
    // Input that arrives between press and release must still go to the end of the line, for
    // instance the d after "abc", not to the place under the pointer.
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

    // The letters after the lone Alt include s and h, which with Alt are Stop and Help (see
    // accessKeysDuringARun). A menu bar left active by the stray Alt would take them as commands.
    // Here they are typed against d and e, so both beep.
    QTest::newRow("a stray Alt leaves the keys in the line")
        << en << Steps{"type:ab", "alt", "type:cs", "alt", "alt", "type:h"} << L{"abcsh", "", ""} << 2;
    QTest::newRow("a stray Alt before a phrase") << zh << Steps{"alt", "commit:中文"} << L{"中文", "", ""} << 0;

    QTest::newRow("a phrase committed at once") << zh << Steps{"commit:中文"} << L{"中文", "", ""} << 0;
    QTest::newRow("a phrase with one wrong character") << zh << Steps{"commit:中人"} << L{"中人", "", ""} << 1;
    QTest::newRow("a phrase that completes the line")
        << zh << Steps{"commit:中文字", "commit:你"} << L{"中文字", "你", ""} << 0;
    // Five characters for a line of three: 中文字 fills the first line and 你好 goes on in the second.
    // The next phrase does the same, 吗 ending the second line and 世 opening the third.
    QTest::newRow("a phrase running past the line goes on in the next")
        << zh << Steps{"commit:中文字你好", "commit:吗世"} << L{"中文字", "你好吗", "世"} << 0;
    // 人 against 文 is the first beep. Of the next phrase 字 completes the line and 你好 moves on, so
    // the last 你 stands against 吗 and is the second.
    QTest::newRow("a phrase past the end of a begun line keeps the colours before it")
        << zh << Steps{"commit:中人", "commit:字你好", "commit:你"} << L{"中人字", "你好你", ""} << 2;
    // One phrase, three right or wrong characters on the first line: both 人 are wrong, against 文
    // and 字, and each beeps for itself. The 你 carried over is right.
    QTest::newRow("a wrong phrase past the line beeps once a character")
        << zh << Steps{"commit:中人人你"} << L{"中人人", "你", ""} << 2;
    // The first phrase fills two lines and one place of the third. 界大 fills the rest, which ends
    // the run, so there is no line left for 你好.
    QTest::newRow("a phrase past the last line ends the run, the rest dropped")
        << zh << Steps{"commit:中文字你好吗世", "commit:界大你好"} << L{"中文字", "你好吗", "世界大"} << 0;
    // Unlike a committed phrase, a paste does not run on: 你好 is lost and the second line stays
    // empty.
    QTest::newRow("a paste past the line is only cut") << zh << Steps{"paste:中文字你好"} << L{"中文字", "", ""} << 0;
    // The letters of an unfinished composition are neither stored nor checked. Five Latin letters
    // against Chinese text would otherwise beep.
    QTest::newRow("preedit is not input") << zh << Steps{"preedit:zhong", "commit:中"} << L{"中", "", ""} << 0;
    QTest::newRow("phrase, backspace, phrase")
        << zh << Steps{"commit:中人", "key:Backspace", "commit:文字"} << L{"中文字", "", ""} << 1;
}

void TestTyping::scenario()
{
    QFETCH(QString, mode);
    QFETCH(Steps, steps);

    WindowFixture f;
    // English text is dealt in lines of six and Chinese in lines of three here, so 18 and 9
    // characters both give the three pairs that the table's expectations are written for.
    QVERIFY(f.load(qPrintable(mode), mode == u"actionEnglish" ? QStringLiteral("abcdefghijklmnopqr")
                                                              : QStringLiteral("中文字你好吗世界大")));
    QCOMPARE(f.grid().pairsInPlay(), 3);
    QVERIFY(f.trigger("actionBegin"));
    QCOMPARE(f.focusIndex(), 0);

    // The steps report trouble as text instead of failing by themselves, so it has to be checked
    // first: if a step could not be done, the comparisons below would mean nothing.
    const QString problem = runSteps(f, steps);

    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QTEST(f.typed(), "typed");
    QTEST(f.services.beeps, "beeps");
    // Checked after every row, also those in which the run has already ended by itself.
    const QString violation = runInvariantViolation(f);
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
}

// Text dragged in would bypass the rule that input goes in at the end. With acceptDrops off, Qt
// delivers no drag or drop events to the line, and this is asked of the one line that is unlocked.
void TestTyping::dropIsRefused()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* line = f.typing(0);
    QVERIFY(!line->acceptDrops());
}

void TestTyping::phases()
{
    WindowFixture f;
    // The menu, the clock and the typing lines' locks, as each phase has them.
    auto check = [&](RunPhase phase, const QString& locks) {
        // A failing QCOMPARE in here returns from the lambda only, so by default the test goes on
        // to its next phase, although it is already marked as failed.
        QCOMPARE(f.window->phase(), phase);
        // The expected menu comes from enabledCommands() itself, so what is tested is that the
        // actions follow it. A change to its answers moves this expectation along.
        const EnabledCommands enabled = enabledCommands(phase);
        QCOMPARE(f.enabled("actionEnglish"), enabled.english);
        QCOMPARE(f.enabled("actionChinese"), enabled.chinese);
        QCOMPARE(f.enabled("actionBegin"), enabled.begin);
        QCOMPARE(f.enabled("actionStop"), enabled.stop);
        QCOMPARE(f.enabled("actionExit"), enabled.exit);
        QCOMPARE(f.enabled("actionHelp"), enabled.help);
        QCOMPARE(f.window->session().isTicking(), phase == RunPhase::Running);
        // One letter for each typing line from the top, L for locked and u for unlocked: "uLL"
        // means that only the first line takes input.
        QString states;
        for (int i = 0; i < 3; ++i)
            states += f.typing(i)->isLocked() ? QLatin1Char('L') : QLatin1Char('u');
        QCOMPARE(states, locks);
    };

    check(RunPhase::NoText, QStringLiteral("LLL"));
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    check(RunPhase::Ready, QStringLiteral("LLL"));
    QVERIFY(f.trigger("actionBegin"));
    check(RunPhase::Running, QStringLiteral("uLL"));
    // Six characters fill the first line and unlock the second. The first stays unlocked too,
    // hence "uuL".
    Input::type(QStringLiteral("abcdef"));
    check(RunPhase::Running, QStringLiteral("uuL"));
    QVERIFY(f.trigger("actionStop"));
    check(RunPhase::Ready, QStringLiteral("LLL"));
    // Stop locks the lines but leaves the typed text in them.
    QCOMPARE(f.typed(), QStringList({QStringLiteral("abcdef"), QString(), QString()}));
}

void TestTyping::tickShowsTheFiguresInTheCaption()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    // The fixture's clock counts seconds. Begin takes its start from it, so it is set beforehand.
    f.services.clock = 1000;
    QVERIFY(f.trigger("actionBegin"));
    // Called by hand, so the caption is there at once and at a known clock value, without waiting
    // for the ticker.
    f.window->session().tick();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("英文打字考试：正确数=0，正确率=0%，用时=0:0分，速度=0字/分。"));
    Input::type(QStringLiteral("abx"));
    // 125 seconds after Begin show as 2:5, the seconds not padded. Two of three characters are
    // right, 66.67%, and 2 × 60 / 125 = 0.96 is rounded to 1 a minute.
    f.services.clock = 1125;
    f.window->session().tick();
    QCOMPARE(f.window->windowTitle(),
             QStringLiteral("英文打字考试：正确数=2，正确率=66.67%，用时=2:5分，速度=1字/分。"));
    QCOMPARE(f.window->session().lastTick(), qint64(1125));
}

void TestTyping::captionsWrittenPastQt()
{
    // As on X11: a run's captions written by the services, read by a screen reader as the window's
    // name; the title the result, as Qt sets it, once the run is over.
    WindowFixture f;
    // Set before the run starts, so that its very first caption already takes this way.
    f.services.writesCaptions = true;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    // Kept for comparison: while the run lasts, Qt's own title must stay as loading the text left
    // it, even though the caption has changed.
    const QString loaded = f.window->windowTitle();
    QVERIFY(f.trigger("actionBegin"));
    Input::type(QStringLiteral("ab"));
    f.services.clock += 1000;
    f.window->session().tick();
    QCOMPARE(f.services.captionsWritten.size(), 1);
    QVERIFY(f.services.captionsWritten.last().startsWith(QStringLiteral("英文打字考试：正确数=2，")));
    QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->text(QAccessible::Name),
             f.services.captionsWritten.last());
    QCOMPARE(f.window->windowTitle(), loaded);
    QVERIFY(f.trigger("actionStop"));
    // value(0) gives an empty message if no box was shown, so the comparisons below fail in an
    // orderly way instead of reading past the end of the list.
    const QString result = f.services.messages.value(0).text;
    QCOMPARE(f.window->windowTitle(), result);
    QCOMPARE(f.services.captionsWritten.last(), result);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.window.get())->text(QAccessible::Name), result);
}

void TestTyping::stopShowsTheResult()
{
    WindowFixture f;
    QVERIFY(f.load("actionChinese", QStringLiteral("中文字你好吗世界大")));
    f.services.clock = 50;
    QVERIFY(f.trigger("actionBegin"));
    Input::commit(QApplication::focusWidget(), QStringLiteral("中文字"));
    Input::commit(QApplication::focusWidget(), QStringLiteral("你好"));
    // Sixty seconds after Begin, so the five right characters make exactly 5 a minute.
    f.services.clock = 110;
    f.window->session().tick();
    const QString caption = f.window->windowTitle();
    QCOMPARE(caption, QStringLiteral("中文打字考试：正确数=5，正确率=100%，用时=1:0分，速度=5字/分。"));
    // One second past the last tick and without another one: the box must say 1:1, not the 1:0
    // still in the caption. 5 × 60 / 61 = 4.92 rounds to 5.
    f.services.clock = 111;
    QVERIFY(f.trigger("actionStop"));
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("中文打字考试：正确数=5，正确率=100%，用时=1:1分，速度=5字/分。"));
    QCOMPARE(f.services.messages[0].title, QStringLiteral("考试结束"));
    QCOMPARE(f.services.messages[0].icon, BoxIcon::Information);
    // The final figures stay in the caption once the box is closed.
    QCOMPARE(f.window->windowTitle(), f.services.messages[0].text);
    // The box has the run's record for its details: five characters, each with its second, and
    // how long the run lasted.
    QCOMPARE(f.services.resultMs, qint64(61000));
    QCOMPARE(f.services.resultRecord.size(), 5);
    QCOMPARE(f.services.resultRecord[3].typed, u'你');
    QCOMPARE(f.services.resultRecord[3].line, 1);
    QCOMPARE(f.services.resultRecord[3].ms, qint64(0));
    QVERIFY(std::all_of(f.services.resultRecord.cbegin(), f.services.resultRecord.cend(),
                        [](const RunEvent& e) { return e.kind == RunEvent::Kind::Typed && e.right(); }));
    // Kept until the next Begin, which starts a new one.
    QCOMPARE(f.grid().checker().record().size(), 5);
    QVERIFY(f.trigger("actionBegin"));
    QVERIFY(f.grid().checker().record().isEmpty());
}

void TestTyping::aWordTakenBackIsACorrectionForEachCharacter()
{
    // The run's details count 回改 character by character, however many one key takes back.
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    const QString problem = runSteps(f, Steps{"type:abx", "key:Ctrl+Backspace", "type:ab"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(f.typed().first(), QStringLiteral("ab"));
    // One Ctrl+Backspace took back a, b and x: three characters, of which one, the x, had been
    // wrong.
    QCOMPARE(RunReport::corrections(f.grid().checker().record()), (RunReport::Corrections{3, 1}));
}

void TestTyping::stopBeforeTheFirstTickReadsTheClock()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    f.services.clock = 5000;
    QVERIFY(f.trigger("actionBegin"));
    Input::type(QStringLiteral("abc"));
    // Seven seconds after Begin and no tick called in between, so 0:7 has to come from the clock
    // as Stop reads it. 3 × 60 / 7 = 25.7 rounds to 26.
    f.services.clock = 5007;
    QVERIFY(f.trigger("actionStop"));
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("英文打字考试：正确数=3，正确率=100%，用时=0:7分，速度=26字/分。"));
}

// Each row fills all 18 places with exactly one mistake, so the same result text fits them all.
void TestTyping::finishingTheLastLineEndsTheRun_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("beeps");

    QTest::newRow("typed") << Steps{"type:abcdefghijklmnopqX"} << 1;
    // The last line takes "mnopXr" and drops the Z's. X against q is wrong and the r after it is
    // right.
    QTest::newRow("overlong paste on the last line") << Steps{"type:abcdefghijkl", "paste:mnopXrZZZ"} << 1;
    QTest::newRow("pasted last line") << Steps{"type:abcdefghijkl", "paste:mnopqX"} << 1;
}

void TestTyping::finishingTheLastLineEndsTheRun()
{
    QFETCH(Steps, steps);
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    f.services.clock = 10;
    QVERIFY(f.trigger("actionBegin"));
    // Moved on before the steps, because the last of them ends the run and shows the result while
    // runSteps() is still at work. Sixty seconds with 17 of 18 right give 94.44% and 17 a minute.
    f.services.clock = 70;
    // The colours are the result the typist looks at beside the box: drawn before it shows.
    QString colours;
    // Runs while the box is up. It only notes the first mismatch it finds; the check is made once
    // the steps are done, since a QVERIFY in here would not leave the test.
    f.services.whileMessageShown = [&] {
        for (int i = 0; i < f.grid().pairsInPlay() && colours.isEmpty(); ++i)
            colours = colourMismatch(f.typing(i), f.reference(i)->text());
    };
    const QString problem = runSteps(f, steps);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(colours.isEmpty(), qPrintable(colours));
    QTEST(f.services.beeps, "beeps");
    QCOMPARE(f.typed().last().size(), 6);
    // This also backs up the colour check: without a box the callback would not have run, and its
    // text would be empty for that reason.
    QCOMPARE(f.services.messages.size(), 1);
    QCOMPARE(f.services.messages[0].title, QStringLiteral("考试结束"));
    QCOMPARE(f.services.messages[0].text,
             QStringLiteral("英文打字考试：正确数=17，正确率=94.44%，用时=1:0分，速度=17字/分。"));
    QVERIFY(!f.window->session().isTicking());
    QVERIFY(!f.enabled("actionStop"));
    QVERIFY(f.enabled("actionBegin"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(f.typing(i)->isLocked());
}

void TestTyping::emptyReferenceLinesAreCompleteAtOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("references");

    // Lines of six: a stretch of six spaces or more is dealt as an empty line.
    QTest::newRow("in the middle") << "abcdef      ghijkl" << QStringList{"abcdef", "", "ghijkl"};
    // Twelve spaces make two empty lines. The six x form a fourth line, beyond the three in play,
    // so "abcdef" is all there is to type and completing it must end the run.
    QTest::newRow("two in a row") << "abcdef            " + QString(6, QLatin1Char('x'))
                                  << QStringList{"abcdef", "", ""};
    // "mnopqr" would be the fourth line and is not in play. The run therefore has to end after
    // "ghijkl", with the empty third line passed over.
    QTest::newRow("the last in play") << "abcdefghijkl      mnopqr" << QStringList{"abcdef", "ghijkl", ""};
}

void TestTyping::emptyReferenceLinesAreCompleteAtOnce()
{
    QFETCH(QString, text);
    QFETCH(QStringList, references);
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", text));
    for (int i = 0; i < f.grid().pairsInPlay(); ++i)
        QCOMPARE(f.reference(i)->text(), references.value(i));
    // Twice: a second run starts from lines the first left unlocked or locked.
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(f.trigger("actionBegin"));
        // For an empty reference this types nothing, so the run has to get past that line by
        // itself.
        for (const QString& line : references)
            Input::type(line);
        QCOMPARE(f.typed(), references);
        // One fixture serves both runs, so the boxes add up: one after the first, two after the
        // second.
        QCOMPARE(f.services.messages.size(), run);
        QCOMPARE(f.services.messages.last().title, QStringLiteral("考试结束"));
        QVERIFY(!f.enabled("actionStop"));
    }
}

void TestTyping::accessKeysDuringARun()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    Input::type(QStringLiteral("ab"));
    // Disabled commands: the keys do nothing at all.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QCOMPARE(f.typed().first(), QStringLiteral("ab"));
    QVERIFY(f.services.messages.isEmpty());
    // Help stays available during a run, so this key does show a box. The focus is asked for anew
    // before each key, in case showing a box has moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
    QCOMPARE(f.services.messages.size(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QCOMPARE(f.services.messages.size(), 2);
    QCOMPARE(f.services.messages.last().title, QStringLiteral("考试结束"));
    // Neither the keys of disabled commands nor those that worked have left a letter in the line,
    // and none was checked as a mistake.
    QCOMPARE(f.typed().first(), QStringLiteral("ab"));
    QCOMPARE(f.services.beeps, 0);
}

// Fast typists let go of Alt before the letter: Begin runs, and the keys after it still type.
void TestTyping::accessKeyWithAltReleasedFirst()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    // The order that matters: Alt goes up while B is still down, so the release of B comes without
    // the modifier.
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_B);
    QCOMPARE(f.window->phase(), RunPhase::Running);
    // The h is wrong against b, but it is also Help's letter. That it is typed and no box shows
    // proves that the early release of Alt did not leave the menu waiting for a key.
    Input::type(QStringLiteral("ah"));
    QCOMPARE(f.typed().first(), QStringLiteral("ah"));
    QVERIFY(f.services.messages.isEmpty());
}

void TestTyping::helpDropsAComposition()
{
    WindowFixture f;
    QVERIFY(f.load("actionChinese", QStringLiteral("中文字你好吗世界大")));
    QVERIFY(f.trigger("actionBegin"));
    Input::commit(QApplication::focusWidget(), QStringLiteral("中"));
    LineBox* line = f.typing(0);
    Input::preedit(line, QStringLiteral("wen"));
    QVERIFY(line->isComposing());
    // A composition is open in the line when Help comes up. It is discarded, not committed: the
    // line keeps 中 without the letters "wen".
    QVERIFY(f.trigger("actionHelp"));
    QVERIFY(!line->isComposing());
    QCOMPARE(line->text(), QStringLiteral("中"));
    // The next phrase goes in right behind 中 and is correct there, so the dropped letters have
    // left no trace in the text or in the checking.
    Input::commit(line, QStringLiteral("文"));
    QCOMPARE(line->text(), QStringLiteral("中文"));
    QCOMPARE(f.services.beeps, 0);
}

void TestTyping::widthHintInTheWindow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("hint");  // shown at the end; empty: none

    // Lines of 40 single-byte or 20 double-byte characters.
    const QString zhText = QStringLiteral("中，文。字你好吗").repeated(4);
    // Eighty characters, two full lines of 40, so that there is a second line to run on into.
    const QString enText = QStringLiteral("abcdefghij").repeated(8);
    // Follows the hint in the rows for Chinese punctuation; the rows in English mode expect the
    // hint without it.
    const QString halfMode = QStringLiteral("（输入法可能处于半角标点状态）");
    QTest::newRow("a half-width comma") << "actionChinese" << zhText << Steps{"commit:中,"}
                                        << "应为全角“，”" + halfMode;
    // Both the comma and the full stop are half-width twins of the right characters. Only one hint
    // fits, and the later one wins.
    QTest::newRow("in a phrase, the last twin")
        << "actionChinese" << zhText << Steps{"commit:中,文."} << "应为全角“。”" + halfMode;
    QTest::newRow("gone with the next key")
        << "actionChinese" << zhText << Steps{"commit:中,", "key:Backspace"} << QString();
    QTest::newRow("gone once a composition begins")
        << "actionChinese" << zhText << Steps{"commit:中,", "preedit:wen"} << QString();
    // 。 in place of ， is a mistake, but both are full-width: there is no twin to point out, so no
    // hint.
    QTest::newRow("a near miss says nothing") << "actionChinese" << zhText << Steps{"commit:中。"} << QString();
    QTest::newRow("a full-width letter in English") << "actionEnglish" << enText << Steps{"commit:ａ"} << "应为半角“a”";
    // The twin is in the middle of the paste; the right e after it does not take the hint away.
    QTest::newRow("a paste") << "actionEnglish" << enText << Steps{"paste:abcｄe"} << "应为半角“d”";
    // What runs past the line is cut before it is checked: no note for it.
    QTest::newRow("past the end of the line")
        << "actionEnglish" << enText << Steps{"paste:" + enText.left(39), "commit:jＡ"} << QString();
}

void TestTyping::widthHintInTheWindow()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(Steps, steps);
    QFETCH(QString, hint);
    // The table's texts count on lines of 40, so the screen is chosen to give them.
    WindowFixture f(WindowFixture::screenFor(40, 3));
    QVERIFY(f.load(qPrintable(action), text));
    QVERIFY(f.trigger("actionBegin"));
    // Only the difference matters here, as the rows make different numbers of mistakes.
    const int beepsBefore = f.services.beeps;
    const QString problem = runSteps(f, steps);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QLabel* label = f.grid().widthHint();
    QCOMPARE(label->isVisible(), !hint.isEmpty());
    if (!hint.isEmpty()) {
        QCOMPARE(label->text(), hint);
        // Inside the grid, under the first line, where the second's reference is.
        QVERIFY(f.grid().rect().contains(label->geometry()));
        // QRect::bottom() is the last row inside the rectangle, y + height - 1, so the label
        // touching the line from below starts one further down.
        QCOMPARE(label->y(), f.typing(0)->geometry().bottom() + 1);
        // Still a wrong character like any other: it beeps.
        QVERIFY(f.services.beeps > beepsBefore);
    }
    const QString violation = runInvariantViolation(f);
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
}

void TestTyping::typingBeforeBeginSaysWhatToDo_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("afterARun");

    QTest::newRow("a key before Begin") << "actionEnglish" << false;
    QTest::newRow("a phrase before Begin") << "actionChinese" << false;
    QTest::newRow("a key after a run") << "actionEnglish" << true;
}

void TestTyping::typingBeforeBeginSaysWhatToDo()
{
    QFETCH(QString, mode);
    QFETCH(bool, afterARun);
    WindowFixture f(QSize(1024, 768));
    // One text for both modes: it holds Chinese and Latin characters, and what is dealt matters
    // only in that some lines are in play.
    QVERIFY(f.load(qPrintable(mode), QStringLiteral("中文字你好吗世界大abcdef")));
    QVERIFY(f.grid().pairsInPlay() > 0);
    if (afterARun) {
        // Begun and stopped with nothing typed, so the lines are empty as in the other rows and
        // the check that nothing was typed holds for all three.
        QVERIFY(f.trigger("actionBegin"));
        QVERIFY(f.trigger("actionStop"));
    }
    // The same label that shows the width hints during a run carries this note outside one.
    QLabel* note = f.grid().widthHint();
    // Outside a run no line has the focus: keys go to the window.
    QVERIFY(!f.focusLine());
    // focusWidget() is null when no widget has the focus; the keys are then sent to the window
    // itself.
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : f.window.get();
    // Keys that type nothing say nothing.
    QTest::keyClick(keys, Qt::Key_Left);
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(!note->isVisible());
    if (mode == u"actionEnglish")
        QTest::keyClick(keys, Qt::Key_A);
    else  // an input method's commit that comes late, into the line it was composed for
        Input::commit(f.typing(0), QStringLiteral("中文"));
    // The note is all that comes of it: the key or phrase itself must not end up in a locked line.
    QVERIFY(f.typed().join(QString()).isEmpty());
    QVERIFY(note->isVisible());
    QVERIFY(note->text().contains(QStringLiteral("开始(B)")));
    // Under the first line, inside the grid.
    QVERIFY(note->geometry().top() >= f.typing(0)->geometry().bottom());
    QVERIFY(f.grid().rect().contains(note->geometry()));
    // Begin, and the first key takes it away.
    QVERIFY(f.trigger("actionBegin"));
    // Right or wrong does not matter for this; the x is in fact a mistake in this text.
    Input::type(QStringLiteral("x"));
    QVERIFY(!note->isVisible());
}

void TestTyping::beginAgainStartsAfresh()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    // Leaves as much behind as possible for the next Begin to clear: a full line, a begun one, and
    // a mistake, the X against h.
    Input::type(QStringLiteral("abcdefgX"));
    QVERIFY(f.trigger("actionStop"));
    // The fixture counts beeps across runs, so the first run's are cleared to leave only the
    // second's.
    f.services.beeps = 0;
    QVERIFY(f.trigger("actionBegin"));
    QCOMPARE(f.typed(), QStringList({QString(), QString(), QString()}));
    QCOMPARE(f.focusIndex(), 0);
    // Both counts must start from nothing along with the lines, or the checker would be out of
    // step with the text. The "aX" below then beeps once, for X against b.
    QCOMPARE(f.grid().checker().typedLength(), 0);
    QCOMPARE(f.grid().checker().checkedLength(), 0);
    Input::type(QStringLiteral("aX"));
    QCOMPARE(f.typed(), QStringList({QStringLiteral("aX"), QString(), QString()}));
    QCOMPARE(f.services.beeps, 1);
    const QString violation = runInvariantViolation(f);
    QVERIFY2(violation.isEmpty(), qPrintable(violation));
}

void TestTyping::completeLinesKeepTheFocusAfterTheRun()
{
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdefghijklmnopqr")));
    QVERIFY(f.trigger("actionBegin"));
    // The whole text is typed, so the run ends by itself, and the disabled Stop confirms it.
    Input::type(QStringLiteral("abcdefghijklmnopqr"));
    QVERIFY(!f.enabled("actionStop"));
    // During a run a click leaves the input where the typing is. Afterwards the typist may go
    // through the lines: a click gives its typing line the focus, and a click on a reference line
    // gives it to the typing line of the same pair.
    QTest::mouseClick(f.typing(0), Qt::LeftButton, {}, QPoint(3, 9));
    QCOMPARE(f.focusIndex(), 0);
    QTest::mouseClick(f.reference(1), Qt::LeftButton, {}, QPoint(3, 9));
    QCOMPARE(f.focusIndex(), 1);
}

void TestTyping::assistiveTechnologyEditsOnlyTheEnd_data()
{
    // What an assistive technology asks of a typing line holding "ab", through its editable text,
    // and what the line holds after: typed text is changed only at its end, as keys change it.
    QTest::addColumn<QString>("operation");  // insert, delete or replace
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Positions lie between characters, so 2 is the end of "ab". Rows that expect "ab" after an
    // insert or delete are those in which the request is refused.
    QTest::newRow("insert at the end") << "insert" << 2 << 2 << "c"
                                       << "abc";
    QTest::newRow("insert at the start") << "insert" << 0 << 0 << "x"
                                         << "ab";
    QTest::newRow("insert in the middle") << "insert" << 1 << 1 << "x"
                                          << "ab";
    // The end is exclusive: 1 to 2 is the b alone, the same as one Backspace.
    QTest::newRow("delete the last") << "delete" << 1 << 2 << ""
                                     << "a";
    QTest::newRow("delete the first") << "delete" << 0 << 1 << ""
                                      << "ab";
    QTest::newRow("replace the last") << "replace" << 1 << 2 << "b"
                                      << "ab";
    QTest::newRow("replace the first") << "replace" << 0 << 1 << "z"
                                       << "ab";
}

void TestTyping::assistiveTechnologyEditsOnlyTheEnd()
{
    QFETCH(QString, operation);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    WindowFixture f;
    QVERIFY(f.load("actionEnglish", QStringLiteral("abcdef")));
    QVERIFY(f.trigger("actionBegin"));
    LineBox* typing = f.typing(0);
    Input::commit(typing, QStringLiteral("ab"));
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(typing);
    // Either interface may be missing, and the calls below would then go through a null pointer.
    QVERIFY(line && line->editableTextInterface());
    QAccessibleEditableTextInterface* editable = line->editableTextInterface();
    // insertText() takes a single position, so the row's end is not used for it.
    if (operation == QLatin1String("insert"))
        editable->insertText(start, text);
    else if (operation == QLatin1String("delete"))
        editable->deleteText(start, end);
    else
        editable->replaceText(start, end, text);
    QCOMPARE(typing->text(), expected);
}

// Starts a full QApplication, which the widgets need. The include below brings in the code moc
// generates, needed here because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestTyping)
#include "tst_typing.moc"
