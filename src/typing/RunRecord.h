#pragma once

#include <QList>
#include <QString>

// What happened in a run, character by character: each character committed to a typing line
// (typed, pasted, or part of an input method's phrase) and each taken back (Backspace, a word
// deleted at once, an input method's correction). It grows with what is typed, not with time: 24
// bytes a character, a few megabytes for hours of typing.
struct RunEvent {
    enum class Kind : quint8 {
        Typed,
        TakenBack,
    };
    qint64 ms = 0;  // since Begin
    int line = 0;
    int column = 0;
    char16_t reference = 0;  // the character above; 0 where there is none
    char16_t typed = 0;
    Kind kind = Kind::Typed;

    // Typed equals the reference (for one taken back: it did).
    bool right() const { return reference != 0 && typed == reference; }
    bool operator==(const RunEvent&) const = default;
};

using RunRecord = QList<RunEvent>;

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
