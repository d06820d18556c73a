// The checking of typed lines without widgets: a fake grid that, like the real one, raises a
// line's change nested inside the write that made it and a line's focus handling inside the focus
// move. Reference lines and edits in; typed text, colours, beeps, the focused line and the end of
// the run out.

#include "typing/LineChecker.h"

#include <QtTest>

namespace {

class FakeGrid : public CheckedLines, public CheckingRun {
public:
    explicit FakeGrid(const QStringList& references)
        : references(references)
        , typed(references.size())
        , colours(references.size())
        , locked(references.size(), true)
        , checker(*this, *this)
    {
    }

    // A write to a typing line, as an edit or the program makes it: its change runs at once.
    void write(int i, const QString& text)
    {
        typed[i] = text;
        colours[i].resize(text.size(), u'?');
        checker.typingChanged(i);
    }

    // Begin: the first line open and focused.
    void begin()
    {
        running = true;
        checker.reset();
        unlockTyping(0);
        focusTyping(0);
    }

    int pairsInPlay() const override { return int(references.size()); }
    QString referenceText(int i) const override { return references[i]; }
    QString typedText(int i) const override { return typed[i]; }
    void cutTyped(int i, int length) override { write(i, typed[i].left(length)); }
    void typeAtEnd(int i, const QString& text) override { write(i, typed[i] + text); }
    bool isInputMethodCommit() const override { return committing; }
    bool isTypingShown(int) const override { return true; }
    void colourTyped(int i, const CheckedRun& run) override
    {
        for (int k = run.start; k < run.start + run.length; ++k)
            colours[i][k] = run.right ? u'g' : u'r';
    }
    void unlockTyping(int i) override { locked[i] = false; }
    void focusTyping(int i) override
    {
        if (focused == i)
            return;
        focused = i;
        checker.typingFocused(i);
    }

    bool isRunning() const override { return running; }
    qint64 runMilliseconds() const override { return now; }
    void beep() override { ++beeps; }
    void finish() override
    {
        running = false;
        ++finishes;
    }

    QStringList references;
    QStringList typed;
    QStringList colours;  // 'g' right, 'r' wrong, '?' not coloured, a letter per typed character
    QList<bool> locked;
    int focused = -1;
    bool running = false;
    bool committing = false;  // the edit under way is an input method's commit
    int beeps = 0;
    int finishes = 0;
    qint64 now = 0;
    LineChecker checker;
};

}  // namespace

class TestChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edits_data();
    void edits();
    void record_data();
    void record();
};

using L = QStringList;

void TestChecker::edits_data()
{
    QTest::addColumn<L>("references");
    QTest::addColumn<bool>("running");
    // Each edit to the focused line: "+TEXT" adds (a key or a paste), "*TEXT" an input method's
    // commit, "<" takes one back
    // (Backspace), "=TEXT" replaces the line (a word deleted, an input method's correction);
    // "fN" moves the focus to typing line N, "rN" to reference line N.
    QTest::addColumn<L>("edits");
    QTest::addColumn<L>("typed");
    QTest::addColumn<L>("colours");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("finishes");

    const L two{"abc", "def"};
    QTest::newRow("right and wrong, one beep each wrong")
        << two << true << L{"+a", "+x", "+c"} << L{"axc", ""} << L{"grg", ""} << 1 << 1 << 0;
    QTest::newRow("case counts") << two << true << L{"+A", "+B"} << L{"AB", ""} << L{"rr", ""} << 2 << 0 << 0;
    QTest::newRow("a phrase at once, two wrong")
        << two << true << L{"+xbz"} << L{"xbz", ""} << L{"rgr", ""} << 2 << 1 << 0;
    QTest::newRow("Backspace, and the place checked anew")
        << two << true << L{"+ax", "<", "+b"} << L{"ab", ""} << L{"gg", ""} << 1 << 0 << 0;
    QTest::newRow("a correction re-checks from the first changed character")
        << two << true << L{"+ax", "=bb"} << L{"bb", ""} << L{"rg", ""} << 2 << 0 << 0;
    QTest::newRow("input past the end is cut in the nested change, checked once")
        << two << true << L{"+abxyz"} << L{"abx", ""} << L{"ggr", ""} << 1 << 1 << 0;
    QTest::newRow("a commit past the end goes on in the next line, checked there")
        << two << true << L{"+a", "*bcdx"} << L{"abc", "dx"} << L{"ggg", "gr"} << 1 << 1 << 0;
    QTest::newRow("a commit past the next line too goes on in the one after")
        << L{"ab", "c", "def"} << true << L{"*abcdy"} << L{"ab", "c", "dy"} << L{"gg", "g", "gr"} << 1 << 2 << 0;
    QTest::newRow("a commit goes on past empty reference lines")
        << L{"ab", "", "cd"} << true << L{"*abc"} << L{"ab", "", "c"} << L{"gg", "", "g"} << 0 << 2 << 0;
    QTest::newRow("a commit past the last line ends the run, the rest dropped")
        << L{"ab"} << true << L{"*abcd"} << L{"ab"} << L{"gg"} << 0 << 0 << 1;
    // An emoji is two code units: where one cell is left it doesn't fit, and is not split.
    QTest::newRow("an emoji typed into the last cell is not taken")
        << two << true << L{"+ab", "+😀"} << L{"ab", ""} << L{"gg", ""} << 0 << 0 << 0;
    QTest::newRow("an emoji pasted across the end is left out whole")
        << two << true << L{"+ab😀c"} << L{"ab", ""} << L{"gg", ""} << 0 << 0 << 0;
    QTest::newRow("a phrase whose emoji straddles the end goes no further")
        << two << true << L{"+a", "*b😀d"} << L{"ab", ""} << L{"gg", ""} << 0 << 0 << 0;
    QTest::newRow("an emoji where two cells are left fills them, wrong")
        << two << true << L{"+a", "+😀"} << L{"a😀", ""} << L{"grr", ""} << 2 << 1 << 0;
    QTest::newRow("a paste past the end is only cut")
        << two << true << L{"+abcde"} << L{"abc", ""} << L{"ggg", ""} << 0 << 1 << 0;
    QTest::newRow("outside a run a commit is only cut")
        << two << false << L{"*abcd"} << L{"abc", ""} << L{"ggg", ""} << 0 << 1 << 0;
    QTest::newRow("the cut of the last line ends the run once")
        << L{"ab"} << true << L{"+axyz"} << L{"ax"} << L{"gr"} << 1 << 0 << 1;
    QTest::newRow("a wrong line is complete by length")
        << two << true << L{"+xyz", "+d"} << L{"xyz", "d"} << L{"rrr", "g"} << 3 << 1 << 0;
    QTest::newRow("empty reference lines are complete at once")
        << L{"ab", "", "", "cd"} << true << L{"+ab"} << L{"ab", "", "", ""} << L{"gg", "", "", ""} << 0 << 3 << 0;
    QTest::newRow("an empty last reference line ends the run")
        << L{"ab", ""} << true << L{"+ab"} << L{"ab", ""} << L{"gg", ""} << 0 << 0 << 1;
    QTest::newRow("outside a run the last line ends nothing")
        << L{"ab"} << false << L{"+ab"} << L{"ab"} << L{"gg"} << 0 << 0 << 0;
    QTest::newRow("a later line focused sends the focus back to the first unfinished")
        << two << true << L{"+a", "f1"} << L{"a", ""} << L{"g", ""} << 0 << 0 << 0;
    QTest::newRow("a reference line focused passes it to its typing line, and on")
        << two << true << L{"+abc", "r0"} << L{"abc", ""} << L{"ggg", ""} << 0 << 1 << 0;
    QTest::newRow("all complete: the line that gets the focus keeps it")
        << two << false << L{"+abc", "+def", "f0"} << L{"abc", "def"} << L{"ggg", "ggg"} << 0 << 0 << 0;
}

void TestChecker::edits()
{
    QFETCH(L, references);
    QFETCH(bool, running);
    QFETCH(L, edits);

    FakeGrid grid(references);
    grid.begin();
    grid.running = running;
    for (const QString& edit : edits) {
        const int i = grid.focused;
        if (edit.startsWith(u'+')) {
            grid.write(i, grid.typed[i] + edit.mid(1));
        } else if (edit.startsWith(u'*')) {
            grid.committing = true;
            grid.write(i, grid.typed[i] + edit.mid(1));
            grid.committing = false;
        } else if (edit == u"<") {
            grid.write(i, grid.typed[i].chopped(grid.typed[i].isEmpty() ? 0 : 1));
        } else if (edit.startsWith(u'=')) {
            grid.write(i, edit.mid(1));
        } else if (edit.startsWith(u'f')) {
            grid.focusTyping(edit.mid(1).toInt());
        } else if (edit.startsWith(u'r')) {
            grid.checker.referenceFocused(edit.mid(1).toInt());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown edit ") + edit));
        }
    }

    QTEST(grid.typed, "typed");
    QTEST(grid.colours, "colours");
    QTEST(grid.beeps, "beeps");
    QTEST(grid.focused, "focused");
    QTEST(grid.finishes, "finishes");
    // The line being typed is open, its caret at its end, nothing checked beyond it.
    if (grid.running && grid.focused >= 0 && grid.typed[grid.focused].size() < references[grid.focused].size()) {
        QVERIFY(!grid.locked[grid.focused]);
        QVERIFY(grid.checker.checkedLength() <= grid.typed[grid.focused].size());
    }
}

void TestChecker::record_data()
{
    QTest::addColumn<L>("references");
    QTest::addColumn<L>("edits");  // as in edits(); each edit a second after the last
    // Each event: "+" typed or "-" taken back, the line, the column, the reference character, the
    // typed one, "y" right or "n" wrong, and the second.
    QTest::addColumn<L>("events");

    QTest::newRow("nothing typed") << L{"abcd"} << L{} << L{};
    QTest::newRow("a phrase of four characters with one wrong")
        << L{"abcd"} << L{"*abxd"} << L{"+0 0 a a y 1", "+0 1 b b y 1", "+0 2 c x n 1", "+0 3 d d y 1"};
    QTest::newRow("a wrong character corrected")
        << L{"abcd"} << L{"+a", "+x", "<", "+b"} << L{"+0 0 a a y 1", "+0 1 b x n 2", "-0 1 b x n 3", "+0 1 b b y 4"};
    QTest::newRow("a word taken back at once")
        << L{"ab cde"} << L{"+ab cd", "=ab "} << L{"+0 0 a a y 1", "+0 1 b b y 1", "+0 2     y 1", "+0 3 c c y 1",
                                                   "+0 4 d d y 1", "-0 3 c c y 2", "-0 4 d d y 2"};
    QTest::newRow("a phrase across the end of a line, recorded in both")
        << L{"ab", "cd"} << L{"*abc"} << L{"+0 0 a a y 1", "+0 1 b b y 1", "+1 0 c c y 1"};
    QTest::newRow("what is cut off past the last line is not recorded")
        << L{"ab"} << L{"+abz"} << L{"+0 0 a a y 1", "+0 1 b b y 1"};
}

void TestChecker::record()
{
    QFETCH(L, references);
    QFETCH(L, edits);
    FakeGrid grid(references);
    grid.begin();
    for (const QString& edit : edits) {
        grid.now += 1000;
        const int i = grid.focused;
        grid.committing = edit.startsWith(u'*');
        if (edit == u"<")
            grid.write(i, grid.typed[i].chopped(1));
        else if (edit.startsWith(u'='))
            grid.write(i, edit.mid(1));
        else
            grid.write(i, grid.typed[i] + edit.mid(1));
        grid.committing = false;
    }
    L events;
    for (const RunEvent& e : grid.checker.record()) {
        events << QStringLiteral("%1%2 %3 %4 %5 %6 %7")
                      .arg(QChar(e.kind == RunEvent::Kind::Typed ? u'+' : u'-'))
                      .arg(e.line)
                      .arg(e.column)
                      .arg(QChar(e.reference))
                      .arg(QChar(e.typed))
                      .arg(QChar(e.right() ? u'y' : u'n'))
                      .arg(e.ms / 1000);
    }
    QTEST(events, "events");
    // Begin starts a new record.
    grid.begin();
    QVERIFY(grid.checker.record().isEmpty());
}

QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"
