// The checking's core and the phases of a run, without widgets.

#include "typing/LineChecker.h"
#include "typing/RunPhase.h"

#include <QtTest>

using Runs = QList<CheckedRun>;
Q_DECLARE_METATYPE(Runs)
Q_DECLARE_METATYPE(RunPhase)

namespace QTest {
template <> inline char* toString(const CheckedRun& run)
{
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
};

void TestChecking::checkCharacters_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("from");
    QTest::addColumn<Runs>("runs");

    QTest::newRow("nothing typed") << "abc"
                                   << "" << 0 << Runs{};
    QTest::newRow("all right") << "abcdef"
                               << "abc" << 0 << Runs{{0, 3, true}};
    QTest::newRow("one wrong in the middle") << "abcdef"
                                             << "abXde" << 0 << Runs{{0, 2, true}, {2, 1, false}, {3, 2, true}};
    QTest::newRow("from a position on") << "abcdef"
                                        << "abXdeY" << 3 << Runs{{3, 2, true}, {5, 1, false}};
    QTest::newRow("from the end: nothing new") << "abc"
                                               << "abc" << 3 << Runs{};
    QTest::newRow("case counts") << "Abc"
                                 << "abc" << 0 << Runs{{0, 1, false}, {1, 2, true}};
    QTest::newRow("width counts") << "中，"
                                  << "中," << 0 << Runs{{0, 1, true}, {1, 1, false}};
    QTest::newRow("a phrase, all wrong") << "中文字"
                                         << "种问" << 0 << Runs{{0, 2, false}};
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
    QTEST(::checkCharacters(reference, typed, from), "runs");
}

void TestChecking::enabledCommands_data()
{
    QTest::addColumn<RunPhase>("phase");
    QTest::addColumn<QString>("enabled");  // English, Chinese, Begin, Stop, Exit, Help

    QTest::newRow("no text") << RunPhase::NoText << "EC--XH";
    QTest::newRow("ready") << RunPhase::Ready << "ECB-XH";
    QTest::newRow("running") << RunPhase::Running << "---S-H";
}

void TestChecking::enabledCommands()
{
    QFETCH(RunPhase, phase);
    const EnabledCommands e = ::enabledCommands(phase);
    const QString enabled = QString(e.english ? u'E' : u'-') + (e.chinese ? u'C' : u'-') + (e.begin ? u'B' : u'-') +
                            (e.stop ? u'S' : u'-') + (e.exit ? u'X' : u'-') + (e.help ? u'H' : u'-');
    QTEST(enabled, "enabled");
}

QTEST_GUILESS_MAIN(TestChecking)
#include "tst_checking.moc"
