#pragma once

#include "typing/RunRecord.h"

#include <QList>
#include <QString>

// What a typist learns from a run, worked out from its record.
namespace RunReport {

// A reference character typed wrong, what was typed instead, and how often; mistakes corrected
// later count too: they are what needs practice.
struct Miss {
    char16_t reference = 0;
    char16_t typed = 0;
    int count = 0;

    bool operator==(const Miss&) const = default;
};
// Most frequent first; of equal counts, the first made first.
QList<Miss> missedCharacters(const RunRecord& record);

struct Corrections {
    int takenBack = 0;  // committed characters taken back (回改)
    int wrong = 0;      // of those, the wrong ones

    bool operator==(const Corrections&) const = default;
};
Corrections corrections(const RunRecord& record);

// The run over time: characters a minute over a moving window, and the accuracy of everything
// committed so far, at each point.
struct Point {
    double seconds = 0;
    double perMinute = 0;
    double accuracy = 0;  // percent

    bool operator==(const Point&) const = default;
};
struct Series {
    QList<Point> points;
    QList<double> mistakes;  // the second of each wrong character committed
};
// A point every `stepSeconds` and one at the end of the run (`endMs` since Begin), each over the
// `windowSeconds` before it (or since Begin, while the run is shorter).
Series series(const RunRecord& record, qint64 endMs, double stepSeconds = 5, double windowSeconds = 10);

// All of it as text a screen reader reads and the clipboard takes; `result`, the result line of the
// box it is shown in, is said again beside the figures of the end. From `run`, the record's series.
QString text(const RunRecord& record, const Series& run, qint64 endMs, const QString& result = {});
QString text(const RunRecord& record, qint64 endMs, const QString& result = {});

}  // namespace RunReport
