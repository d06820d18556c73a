// What the result box's details say of a run, worked out from its record by hand.

#include "typing/RunReport.h"

#include <QtTest>

namespace {

RunEvent typed(qint64 ms, int column, char16_t reference, char16_t typed)
{
    return {ms, 0, column, reference, typed, RunEvent::Kind::Typed};
}

RunEvent takenBack(qint64 ms, int column, char16_t reference, char16_t typed)
{
    return {ms, 0, column, reference, typed, RunEvent::Kind::TakenBack};
}

}  // namespace

class TestRunReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void missedMostFirst();
    void corrections();
    void seriesByHand();
    void anHourOfTyping();
    void anEmptyRun();
};

void TestRunReport::missedMostFirst()
{
    // A phrase of four characters with one wrong (中文打字 committed as 中问打字), then the same
    // mistake twice more, one of them corrected, and a wrong one of another kind.
    const RunRecord record{
        typed(1000, 0, u'中', u'中'),     typed(1000, 1, u'文', u'问'), typed(1000, 2, u'打', u'打'),
        typed(1000, 3, u'字', u'字'),     typed(2000, 4, u'a', u's'),   typed(3000, 5, u'文', u'问'),
        takenBack(3500, 5, u'文', u'问'), typed(4000, 5, u'文', u'问'),
    };
    const QList<RunReport::Miss> expected{{u'文', u'问', 3}, {u'a', u's', 1}};
    QCOMPARE(RunReport::missedCharacters(record), expected);
}

void TestRunReport::corrections()
{
    // A wrong character corrected, then a word of three taken back at once (two right, one wrong).
    const RunRecord record{
        typed(0, 0, u'a', u'x'),       takenBack(500, 0, u'a', u'x'), typed(600, 0, u'a', u'a'),
        typed(700, 1, u'b', u'b'),     typed(800, 2, u'c', u'v'),     takenBack(900, 2, u'c', u'v'),
        takenBack(900, 1, u'b', u'b'), takenBack(900, 0, u'a', u'a'),
    };
    QCOMPARE(RunReport::corrections(record), (RunReport::Corrections{4, 2}));
}

void TestRunReport::seriesByHand()
{
    // Twelve characters, one every second from 0.5 s on, the 4th and 9th wrong; a run of 12 s.
    RunRecord record;
    for (int k = 0; k < 12; ++k)
        record.append(typed(500 + 1000 * k, k, u'a', k == 3 || k == 8 ? u'b' : u'a'));
    const RunReport::Series run = RunReport::series(record, 12000, 5, 10);
    // At 5 s: 5 characters in 5 s (since Begin) = 60 a minute, 4 of 5 right = 80 %.
    // At 10 s: 10 in 10 s = 60, 8 of 10 right = 80 %.
    // At the end, 12 s: the 10 in (2 s, 12 s] = 60, 10 of 12 right.
    QCOMPARE(run.points.size(), 3);
    QCOMPARE(run.points[0], (RunReport::Point{5, 60, 80}));
    QCOMPARE(run.points[1], (RunReport::Point{10, 60, 80}));
    QCOMPARE(run.points[2].perMinute, 60.0);
    QVERIFY(qAbs(run.points[2].accuracy - 100.0 * 10 / 12) < 1e-9);
    QCOMPARE(run.mistakes, (QList<double>{3.5, 8.5}));
    // A window of 2 s at 10 s holds the characters at 8.5 and 9.5 s: 60 a minute.
    QCOMPARE(RunReport::series(record, 12000, 10, 2).points.value(0), (RunReport::Point{10, 60, 80}));
}

void TestRunReport::anHourOfTyping()
{
    // A character every 1.5 s for an hour, every tenth wrong and taken back and typed again.
    RunRecord record;
    for (qint64 ms = 0, k = 0; ms < 3600 * 1000; ms += 1500, ++k) {
        if (k % 10 == 9) {
            record.append(typed(ms, 0, u'a', u'b'));
            record.append(takenBack(ms + 500, 0, u'a', u'b'));
            record.append(typed(ms + 1000, 0, u'a', u'a'));
        } else {
            record.append(typed(ms, 0, u'a', u'a'));
        }
    }
    const RunReport::Series run = RunReport::series(record, 3600 * 1000);
    QCOMPARE(run.points.size(), 720);
    QCOMPARE(run.mistakes.size(), 240);
    QCOMPARE(RunReport::corrections(record), (RunReport::Corrections{240, 240}));
    QCOMPARE(RunReport::missedCharacters(record), (QList<RunReport::Miss>{{u'a', u'b', 240}}));
    // Each later window of 10 s holds about 8.7 characters: 6 or 7 typed, and a retyped one.
    for (const RunReport::Point& point : run.points.mid(2))
        QVERIFY2(point.perMinute >= 36 && point.perMinute <= 60, qPrintable(QString::number(point.perMinute)));
    QVERIFY(qAbs(run.points.last().accuracy - 100.0 * 2400 / 2640) < 0.01);
    // The text names everything, in the program's language.
    const QString text = RunReport::text(record, 3600 * 1000);
    QVERIFY(text.contains(QStringLiteral("“a” 打成 “b”：240 次")));
    QVERIFY(text.contains(QStringLiteral("回改：退回 240 个字，其中 240 个原本是错的。")));
    // The end, at 60:00 as the step before it, said as the end: no two rows for one moment.
    QVERIFY(text.contains(QStringLiteral("结束 60:00.0  输入")));
    QVERIFY(!text.contains(QStringLiteral("  60:00  输入")));
}

void TestRunReport::anEmptyRun()
{
    const RunRecord none;
    QVERIFY(RunReport::missedCharacters(none).isEmpty());
    QCOMPARE(RunReport::corrections(none), (RunReport::Corrections{0, 0}));
    const RunReport::Series run = RunReport::series(none, 12000);
    QCOMPARE(run.points.size(), 3);
    QCOMPARE(run.points[0], (RunReport::Point{5, 0, 0}));
    QVERIFY(RunReport::series(none, 0).points.isEmpty());
    QVERIFY(RunReport::text(none, 0).contains(
        QStringLiteral("输入速度与打对率，含后来改正的字（每 5 秒，输入速度按前 10 秒计）：\n  （无）")));
    // A run of 3 s: one point, at its end.
    QCOMPARE(RunReport::series(none, 3000).points.size(), 1);
}

QTEST_GUILESS_MAIN(TestRunReport)
#include "tst_runreport.moc"
