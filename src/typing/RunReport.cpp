#include "typing/RunReport.h"

#include <QHash>

#include <algorithm>

namespace RunReport {

namespace {

// A character as the report names it: the blank ones by name.
QString shown(char16_t c)
{
    switch (c) {
    case u' ':
        return QStringLiteral("空格");
    case u'\t':
        return QStringLiteral("制表符");
    case 0:
        return QStringLiteral("（无）");
    default:
        return QStringLiteral("“%1”").arg(QChar(c));
    }
}

// 1:05, or with tenths, 1:05.3.
QString clock(double seconds, bool tenths = false)
{
    const qint64 whole = qint64(seconds);
    const QString shown = QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
    return tenths ? shown + QStringLiteral(".%1").arg(qint64(seconds * 10) % 10) : shown;
}

}  // namespace

QList<Miss> missedCharacters(const RunRecord& record)
{
    QList<Miss> misses;
    QHash<quint32, qsizetype> index;  // reference << 16 | typed → place in misses
    for (const RunEvent& event : record) {
        if (event.kind != RunEvent::Kind::Typed || event.right())
            continue;
        const quint32 key = quint32(event.reference) << 16 | event.typed;
        const auto found = index.constFind(key);
        if (found == index.cend()) {
            index.insert(key, misses.size());
            misses.append({event.reference, event.typed, 1});
        } else {
            ++misses[*found].count;
        }
    }
    std::stable_sort(misses.begin(), misses.end(), [](const Miss& a, const Miss& b) { return a.count > b.count; });
    return misses;
}

Corrections corrections(const RunRecord& record)
{
    Corrections result;
    for (const RunEvent& event : record) {
        if (event.kind != RunEvent::Kind::TakenBack)
            continue;
        ++result.takenBack;
        result.wrong += !event.right();
    }
    return result;
}

Series series(const RunRecord& record, qint64 endMs, double stepSeconds, double windowSeconds)
{
    Series result;
    if (stepSeconds <= 0 || windowSeconds <= 0)
        return result;
    // The typed characters in time order (the record is), with running counts for the accuracy.
    QList<qint64> times;
    QList<int> rightSoFar;
    int right = 0;
    for (const RunEvent& event : record) {
        if (event.kind != RunEvent::Kind::Typed)
            continue;
        times.append(event.ms);
        right += event.right();
        rightSoFar.append(right);
        if (!event.right())
            result.mistakes.append(event.ms / 1000.0);
    }
    const qint64 stepMs = qint64(stepSeconds * 1000);
    const qint64 windowMs = qint64(windowSeconds * 1000);
    QList<qint64> at;
    for (qint64 t = stepMs; t <= endMs; t += stepMs)
        at.append(t);
    // And the end of the run, where it falls between two steps.
    if (endMs > 0 && (at.isEmpty() || at.last() != endMs))
        at.append(endMs);
    for (const qint64 t : at) {
        // Characters in (t - window, t]; since Begin while the run is shorter than the window.
        const qint64 from = std::max<qint64>(0, t - windowMs);
        const auto first = std::upper_bound(times.cbegin(), times.cend(), from - (from == 0 ? 1 : 0));
        const auto last = std::upper_bound(times.cbegin(), times.cend(), t);
        const qsizetype inWindow = last - first;
        const qsizetype soFar = last - times.cbegin();
        const double minutes = double(t - from) / 60000.0;
        const double accuracy = soFar == 0 ? 0.0 : 100.0 * rightSoFar.at(soFar - 1) / double(soFar);
        result.points.append({t / 1000.0, double(inWindow) / minutes, accuracy});
    }
    return result;
}

QString text(const RunRecord& record, const Series& run, qint64 endMs, const QString& result)
{
    QStringList lines;
    // Its own names for what it counts: the result line's speed and accuracy follow the test's
    // rules (the characters standing at the end, the whole seconds of the clock).
    lines << QStringLiteral("输入速度与打对率，含后来改正的字（每 5 秒，输入速度按前 10 秒计）：");
    if (run.points.isEmpty())
        lines << QStringLiteral("  （无）");
    for (const Point& point : run.points) {
        // The last point is the run's end, which may fall in the same second as the one before.
        const bool end = qint64(point.seconds * 1000) == endMs && &point == &run.points.last();
        lines << QStringLiteral("  %1  输入 %2 字/分  打对 %3%")
                     .arg(end ? QStringLiteral("结束 %1").arg(clock(point.seconds, true)) : clock(point.seconds))
                     .arg(qRound(point.perMinute))
                     .arg(QString::number(point.accuracy, 'f', 1));
    }
    if (!result.isEmpty())
        lines << QStringLiteral("结果（按考试的算法，同上）：%1").arg(result);
    // Mistakes by the second they were made in: 0:03 ×2.
    QStringList at;
    for (qsizetype k = 0; k < run.mistakes.size();) {
        const QString second = clock(run.mistakes.at(k));
        qsizetype n = 1;
        while (k + n < run.mistakes.size() && clock(run.mistakes.at(k + n)) == second)
            ++n;
        at << (n > 1 ? QStringLiteral("%1 ×%2").arg(second).arg(n) : second);
        k += n;
    }
    lines << QStringLiteral("错字 %1 个，出现在：%2")
                 .arg(run.mistakes.size())
                 .arg(at.isEmpty() ? QStringLiteral("（无）") : at.join(QStringLiteral("、")));
    lines << QString() << QStringLiteral("错得最多的字（含已改正的）：");
    const QList<Miss> misses = missedCharacters(record);
    if (misses.isEmpty())
        lines << QStringLiteral("  （无）");
    for (const Miss& miss : misses)
        lines << QStringLiteral("  %1 打成 %2：%3 次").arg(shown(miss.reference), shown(miss.typed)).arg(miss.count);
    const Corrections fixed = corrections(record);
    lines << QString()
          << QStringLiteral("回改：退回 %1 个字，其中 %2 个原本是错的。").arg(fixed.takenBack).arg(fixed.wrong);
    return lines.join(QLatin1Char('\n'));
}

QString text(const RunRecord& record, qint64 endMs, const QString& result)
{
    return text(record, series(record, endMs), endMs, result);
}

}  // namespace RunReport
