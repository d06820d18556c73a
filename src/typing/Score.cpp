#include "typing/Score.h"

#include <cmath>

namespace {

// n / a * 100 to two decimal places, halves to even, on the exact fraction rather than on a
// binary approximation of it.
float accuracyPercent(qint64 n, qint64 a)
{
    if (a == 0)
        return 0;
    qint64 hundredths = n * 10000 / a;
    const qint64 remainder = n * 10000 % a;
    if (2 * remainder > a || (2 * remainder == a && hundredths % 2 != 0))
        ++hundredths;
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

}  // namespace

Score computeScore(const QStringList& references, const QStringList& typed, qint64 runStart, qint64 now)
{
    Score score;
    for (qsizetype i = 0; i < references.size(); ++i) {
        const QString& reference = references.at(i);
        const QString line = typed.value(i);
        score.typed += int(line.size());
        const qsizetype reach = std::min(reference.size(), line.size());
        for (qsizetype j = 0; j < reach; ++j) {
            if (reference.at(j) == line.at(j))
                ++score.correct;
        }
    }
    score.accuracy = accuracyPercent(score.correct, score.typed);
    score.elapsed = now - runStart;
    if (score.elapsed > 0) {
        // Left to right in double precision; nearbyint rounds halves to even.
        const double perMinute = score.typed / (static_cast<double>(score.elapsed) / 60.0);
        score.speed = static_cast<int>(std::nearbyint(perMinute * static_cast<double>(score.accuracy) / 100.0));
    }
    return score;
}

QString resultText(const Score& score, PracticeText::Mode mode)
{
    const QString heading = QString::fromUtf16(PracticeText::traitsOf(mode).heading);
    // Shortest form of at most seven significant digits: 100, 95.24, 66.67, 0.
    const QString accuracy = QString::number(static_cast<double>(score.accuracy), 'g', 7);
    return heading + QStringLiteral("正确数=") + QString::number(score.correct) + QStringLiteral("，正确率=") +
           accuracy + QStringLiteral("%，用时=") + QString::number(score.elapsed / 60) + QStringLiteral(":") +
           QString::number(score.elapsed % 60) + QStringLiteral("分，速度=") + QString::number(score.speed) +
           QStringLiteral("字/分。");
}
