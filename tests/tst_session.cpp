#include "typing/RunSession.h"

#include <QtTest>

// The run on its own, with a clock and lines of the test's own.
class TestSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void phasesAndTheTicker();
    void captionOnlyWhereTheFiguresChange();
    void stopReadsTheClockOnce();
};

namespace {

struct Fixture {
    qint64 clockMs = 0;
    RunSession::Texts texts{{QStringLiteral("abcdef")}, {QString()}};
    RunSession session{[this] { return clockMs; }, [this] { return texts; }};
    QSignalSpy captions{&session, &RunSession::captionDue};
    QSignalSpy phases{&session, &RunSession::phaseChanged};
};

}  // namespace

void TestSession::phasesAndTheTicker()
{
    Fixture f;
    QCOMPARE(f.session.phase(), RunPhase::NoText);
    QVERIFY(!f.session.mode());
    f.session.textLoaded(PracticeText::Mode::English);
    QCOMPARE(f.session.phase(), RunPhase::Ready);
    QCOMPARE(f.session.mode(), PracticeText::Mode::English);
    QVERIFY(!f.session.isTicking());
    f.session.begin();
    QCOMPARE(f.session.phase(), RunPhase::Running);
    // The caption shows the figures ten times a second, from Begin to Stop only.
    QVERIFY(f.session.isTicking());
    QCOMPARE(f.session.tickInterval(), 100);
    f.session.stop();
    QCOMPARE(f.session.phase(), RunPhase::Ready);
    QVERIFY(!f.session.isTicking());
    QCOMPARE(f.phases.size(), 3);
    QCOMPARE(f.phases.at(1).at(0).value<RunPhase>(), RunPhase::Running);
    // The ticker's own beats reach the caption.
    f.session.begin();
    QTRY_VERIFY(!f.captions.isEmpty());
}

void TestSession::captionOnlyWhereTheFiguresChange()
{
    Fixture f;
    f.session.textLoaded(PracticeText::Mode::English);
    f.clockMs = 10'000;
    f.session.begin();
    f.session.tick();
    QCOMPARE(f.captions.size(), 1);
    QCOMPARE(f.captions.last().at(0).toString(),
             QStringLiteral("英文打字考试：正确数=0，正确率=0%，用时=0:0分，速度=0字/分。"));
    // The same second, nothing typed: the same figures, not written again.
    f.clockMs = 10'900;
    f.session.tick();
    QCOMPARE(f.captions.size(), 1);
    // Typed within the second.
    f.texts.typed = {QStringLiteral("ab")};
    f.session.inputChanged();
    f.session.tick();
    QCOMPARE(f.captions.size(), 2);
    QVERIFY(f.captions.last().at(0).toString().startsWith(QStringLiteral("英文打字考试：正确数=2，")));
    // The next second.
    f.clockMs = 11'000;
    f.session.tick();
    QCOMPARE(f.captions.size(), 3);
    QCOMPARE(f.session.lastTick(), qint64(11));
    QVERIFY(f.captions.last().at(0).toString().contains(QStringLiteral("用时=0:1分")));
}

void TestSession::stopReadsTheClockOnce()
{
    Fixture f;
    f.session.textLoaded(PracticeText::Mode::Chinese);
    f.clockMs = 5'000;
    f.session.begin();
    f.texts.typed = {QStringLiteral("abc")};
    f.clockMs = 6'000;
    f.session.tick();
    // Stopped 1.95 s after the last tick: the figures and the time are Stop's, not the tick's.
    f.clockMs = 7'950;
    const RunSession::Outcome outcome = f.session.stop();
    QCOMPARE(outcome.milliseconds, qint64(2'950));
    QCOMPARE(outcome.result, QStringLiteral("中文打字考试：正确数=3，正确率=100%，用时=0:2分，速度=90字/分。"));
    QCOMPARE(f.session.currentResult(), outcome.result);
    QCOMPARE(f.session.lastTick(), qint64(7));
}

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
