// The checking's core and the phases of a run, without widgets.

#include "typing/LineChecker.h"
#include "typing/RunPhase.h"
#include "typing/WidthHint.h"

#include <QtTest>

using Runs = QList<CheckedRun>;
// Qt looks up the type of a data column, a row's value and a QFETCH variable as a meta type; the
// file's own column types get theirs here.
Q_DECLARE_METATYPE(Runs)
Q_DECLARE_METATYPE(RunPhase)

namespace QTest {
// When two lists of runs differ, QtTest prints the first differing element through this: {2, 1,
// false} reads "2+1 wrong".
template <> inline char* toString(const CheckedRun& run)
{
    // QtTest releases the returned text with delete[], so it has to be a copy made by qstrdup, not
    // a pointer into the temporary string.
    return qstrdup(
        qPrintable(QStringLiteral("%1+%2 %3").arg(run.start).arg(run.length).arg(run.right ? "right" : "wrong")));
}
}  // namespace QTest

class TestChecking : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkCharacters_data();
    void checkCharacters();
    void enabledCommands_data();
    void enabledCommands();
    void widthHint_data();
    void widthHint();
};

void TestChecking::checkCharacters_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");
    // Index of the first character to check; what lies before it is left out of the runs.
    QTest::addColumn<int>("from");
    // Starts count from the beginning of the line, not from `from`, and neighbours with the same
    // verdict share one run.
    QTest::addColumn<Runs>("runs");

    QTest::newRow("nothing typed") << "abc"
                                   << "" << 0 << Runs{};
    QTest::newRow("all right") << "abcdef"
                               << "abc" << 0 << Runs{{0, 3, true}};
    QTest::newRow("one wrong in the middle") << "abcdef"
                                             << "abXde" << 0 << Runs{{0, 2, true}, {2, 1, false}, {3, 2, true}};
    // The wrong X at 2 lies before the start and is not reported; d and e give {3, 2, true}, Y
    // against f gives {5, 1, false}.
    QTest::newRow("from a position on") << "abcdef"
                                        << "abXdeY" << 3 << Runs{{3, 2, true}, {5, 1, false}};
    // A start equal to the typed length gives an empty list, not a run of length 0.
    QTest::newRow("from the end: nothing new") << "abc"
                                               << "abc" << 3 << Runs{};
    QTest::newRow("case counts") << "Abc"
                                 << "abc" << 0 << Runs{{0, 1, false}, {1, 2, true}};
    QTest::newRow("width counts") << "中，"
                                  << "中," << 0 << Runs{{0, 1, true}, {1, 1, false}};
    QTest::newRow("a phrase, all wrong") << "中文字"
                                         << "种问" << 0 << Runs{{0, 2, false}};
    // Only b has a counterpart; c and d have no reference character left, so they count as wrong,
    // in one run.
    QTest::newRow("past the reference's end") << "ab"
                                              << "abcd" << 1 << Runs{{1, 1, true}, {2, 2, false}};
    QTest::newRow("an empty reference") << ""
                                        << "x" << 0 << Runs{{0, 1, false}};
}

void TestChecking::checkCharacters()
{
    QFETCH(QString, reference);
    QFETCH(QString, typed);
    QFETCH(int, from);
    // The slot hides the free function of the same name; without the :: the call would mean the
    // slot itself.
    QTEST(::checkCharacters(reference, typed, from), "runs");
}

void TestChecking::enabledCommands_data()
{
    QTest::addColumn<RunPhase>("phase");
    // One place per command in this order: its letter if enabled, '-' if not.
    QTest::addColumn<QString>("enabled");  // English, Chinese, Begin, Stop, Exit, Help

    QTest::newRow("no text") << RunPhase::NoText << "EC--XH";
    QTest::newRow("ready") << RunPhase::Ready << "ECB-XH";
    QTest::newRow("running") << RunPhase::Running << "---S-H";
}

void TestChecking::enabledCommands()
{
    QFETCH(RunPhase, phase);
    const EnabledCommands e = ::enabledCommands(phase);
    // The first operand has to be a QString, or + would add character codes instead of joining
    // text.
    const QString enabled = QString(e.english ? u'E' : u'-') + (e.chinese ? u'C' : u'-') + (e.begin ? u'B' : u'-') +
                            (e.stop ? u'S' : u'-') + (e.exit ? u'X' : u'-') + (e.help ? u'H' : u'-');
    QTEST(enabled, "enabled");
}

void TestChecking::widthHint_data()
{
    // The row names give the typed character first, the columns the reference first.
    QTest::addColumn<QChar>("reference");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QString>("hint");

    const QString halfPunctuation = QStringLiteral("（输入法可能处于半角标点状态）");
    // Twins: the input method in the other width.
    QTest::newRow(", for ，") << QChar(u'，') << QChar(u',') << "应为全角“，”" + halfPunctuation;
    // This pair isn't a fixed distance apart in Unicode as ， and , are (U+FF0C and U+002C): 。 is
    // U+3002, while . is U+002E.
    QTest::newRow(". for 。") << QChar(u'。') << QChar(u'.') << "应为全角“。”" + halfPunctuation;
    QTest::newRow(": for ：") << QChar(u'：') << QChar(u':') << "应为全角“：”" + halfPunctuation;
    QTest::newRow("( for （") << QChar(u'（') << QChar(u'(') << "应为全角“（”" + halfPunctuation;
    // The straight quote is the twin of both curly ones, so the hint has to name the one the
    // reference holds.
    QTest::newRow("\" for “") << QChar(u'“') << QChar(u'"') << "应为全角““”" + halfPunctuation;
    QTest::newRow("\" for ”") << QChar(u'”') << QChar(u'"') << "应为全角“””" + halfPunctuation;
    QTest::newRow("' for ‘") << QChar(u'‘') << QChar(u'\'') << "应为全角“‘”" + halfPunctuation;
    QTest::newRow("A for Ａ") << QChar(u'Ａ') << QChar(u'A') << "应为全角“Ａ”（输入法可能处于半角状态）";
    QTest::newRow("， for ,") << QChar(u',') << QChar(u'，') << "应为半角“,”";
    QTest::newRow("Ａ for A") << QChar(u'A') << QChar(u'Ａ') << "应为半角“A”";
    QTest::newRow("。 for .") << QChar(u'.') << QChar(u'。') << "应为半角“.”";
    // Near misses: wrong, but not the other width of the same character.
    QTest::newRow(", for 。") << QChar(u'。') << QChar(u',') << QString();
    QTest::newRow("” for “") << QChar(u'“') << QChar(u'”') << QString();
    QTest::newRow("a for Ａ") << QChar(u'Ａ') << QChar(u'a') << QString();
    QTest::newRow("、 for ,") << QChar(u',') << QChar(u'、') << QString();
    QTest::newRow("中 for 文") << QChar(u'文') << QChar(u'中') << QString();
    // Equal characters give no hint; the expected QString() compares equal to any empty string.
    QTest::newRow("right") << QChar(u'，') << QChar(u'，') << QString();
}

void TestChecking::widthHint()
{
    QFETCH(QChar, reference);
    QFETCH(QChar, typed);
    QTEST(::widthHint(reference, typed), "hint");
}

QTEST_GUILESS_MAIN(TestChecking)
#include "tst_checking.moc"
