/*
 * Checks the score computation and its Chinese result sentence together: each table row gives
 * reference lines, typed lines, a mode and two times in seconds, and the whole sentence must match
 * exactly. Most rows build their text from counts of right, wrong and untyped characters, so the
 * expected figures can be worked out by hand. The rows concentrate on zero divisors, rounding,
 * negative time and unfinished lines.
 */
#include "typing/Score.h"

#include <QtTest>

Q_DECLARE_METATYPE(PracticeText::Mode)

class TestScore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with calc() by the _data suffix and runs calc() once for each row, so the
    // two must be renamed together.
    void calc_data();
    void calc();
};

namespace {

// Reference lines of `right + wrong` characters; typed lines with `right` of them equal.
std::pair<QStringList, QStringList> lines(int right, int wrong, int untyped = 0)
{
    // One line on each side: lines(2, 1) gives "aaa" against "aab". Untyped characters lengthen
    // only the reference, so lines(0, 0, 5) is "aaaaa" against an empty line.
    return {{QString(right + wrong + untyped, QLatin1Char('a'))},
            {QString(right, QLatin1Char('a')) + QString(wrong, QLatin1Char('b'))}};
}

}  // namespace

void TestScore::calc_data()
{
    // Rows stream their values in the order of these columns, and calc() fetches them by the same
    // names and types.
    QTest::addColumn<QStringList>("references");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<PracticeText::Mode>("mode");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("text");

    // Mode 1 is English, 2 Chinese.
    auto row = [](const char* name, std::pair<QStringList, QStringList> l, int mode, qint64 start, qint64 now,
                  const char16_t* text) {
        QTest::newRow(name) << l.first << l.second
                            << (mode == 1 ? PracticeText::Mode::English : PracticeText::Mode::Chinese) << start << now
                            << QString::fromUtf16(text);
    };
    // Neither a typed character nor a second has passed, so both rates must come out as 0 despite
    // their zero divisors.
    row("nothing typed, first tick", lines(0, 0, 5), 1, 5000, 5000,
        u"英文打字考试：正确数=0，正确率=0%，用时=0:0分，速度=0字/分。");
    // Speed counts right characters only: 114 * 60 / 125 = 54.72, shown as 55, where all 120 would
    // give 58. Seconds are not padded: 2:5.
    row("120 typed, 114 right, after 125 s", lines(114, 6), 1, 1000, 1125,
        u"英文打字考试：正确数=114，正确率=95%，用时=2:5分，速度=55字/分。");
    row("3 typed, 2 right", lines(2, 1), 2, 0, 60, u"中文打字考试：正确数=2，正确率=66.67%，用时=1:0分，速度=2字/分。");
    row("20 of 21 right", lines(20, 1), 2, 0, 3600,
        u"中文打字考试：正确数=20，正确率=95.24%，用时=60:0分，速度=0字/分。");
    // The three untyped characters leave the accuracy at 7 of 7.
    row("all right", lines(7, 0, 3), 1, 0, 7, u"英文打字考试：正确数=7，正确率=100%，用时=0:7分，速度=60字/分。");
    row("all wrong", lines(0, 4), 1, 0, 60, u"英文打字考试：正确数=0，正确率=0%，用时=1:0分，速度=0字/分。");
    row("negative time", lines(3, 0), 1, 105, 100, u"英文打字考试：正确数=3，正确率=100%，用时=0:-5分，速度=0字/分。");
    // 75 - 200 = -125 s splits into -2 and -5, both parts keeping the sign.
    row("minutes of negative time", lines(3, 0), 1, 200, 75,
        u"英文打字考试：正确数=3，正确率=100%，用时=-2:-5分，速度=0字/分。");
    row("Chinese heading", lines(0, 0), 2, 0, 0, u"中文打字考试：正确数=0，正确率=0%，用时=0:0分，速度=0字/分。");
    // Halves go to the even neighbour: 0.025 -> 0.02, 0.075 -> 0.08; speed 0.5 -> 0, 1.5 -> 2.
    row("accuracy half rounds down to even", lines(1, 3999), 1, 0, 60,
        u"英文打字考试：正确数=1，正确率=0.02%，用时=1:0分，速度=1字/分。");
    row("accuracy half rounds up to even", lines(3, 3997), 1, 0, 60,
        u"英文打字考试：正确数=3，正确率=0.08%，用时=1:0分，速度=3字/分。");
    row("speed half rounds down to even", lines(1, 0), 1, 0, 120,
        u"英文打字考试：正确数=1，正确率=100%，用时=2:0分，速度=0字/分。");
    row("speed half rounds up to even", lines(3, 0), 1, 0, 120,
        u"英文打字考试：正确数=3，正确率=100%，用时=2:0分，速度=2字/分。");

    // A letter in the other case is wrong.
    QTest::newRow("case counts") << QStringList{QStringLiteral("Abc")} << QStringList{QStringLiteral("abC")}
                                 << PracticeText::Mode::English << qint64(0) << qint64(60)
                                 << QStringLiteral("英文打字考试：正确数=1，正确率=33.33%，用时=1:0分，速度=1字/分。");

    // Over several lines: untyped positions count nowhere; a wrong character counts as typed.
    QTest::newRow("several lines") << QStringList{QStringLiteral("abc"), QStringLiteral("中文"), QStringLiteral("xyz")}
                                   << QStringList{QStringLiteral("abd"), QStringLiteral("中"), QString()}
                                   << PracticeText::Mode::Chinese << qint64(0) << qint64(30)
                                   << QStringLiteral("中文打字考试：正确数=3，正确率=75%，用时=0:30分，速度=6字/分。");
}

void TestScore::calc()
{
    QFETCH(QStringList, references);
    QFETCH(QStringList, typed);
    QFETCH(PracticeText::Mode, mode);
    QFETCH(qint64, start);
    QFETCH(qint64, now);
    // QTEST compares with the current row's "text" column.
    QTEST(resultText(computeScore(references, typed, start, now), mode), "text");
}

QTEST_GUILESS_MAIN(TestScore)
#include "tst_score.moc"
