#pragma once

#include "text/PracticeText.h"
#include "typing/RunPhase.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// The test on the text in play: where it stands, its clock, and the figures the caption shows
// every 100 ms from Begin to Stop (or the last line). Without widgets: the clock and the lines'
// texts come from whoever holds them.
class RunSession : public QObject {
    Q_OBJECT

public:
    static constexpr int tickMilliseconds = 100;

    struct Texts {
        QStringList references;
        QStringList typed;
    };
    struct Outcome {
        QString result;       // the figures at Stop, as the caption and the result box show them
        qint64 milliseconds;  // from Begin to Stop
    };

    // `clock` reads milliseconds; `texts` gives the reference lines and what is typed under them.
    RunSession(std::function<qint64()> clock, std::function<Texts()> texts, QObject* parent = nullptr);

    RunPhase phase() const { return m_phase; }
    // The mode of the text in play; none before the first.
    std::optional<PracticeText::Mode> mode() const { return m_mode; }
    bool isRunning() const { return m_phase == RunPhase::Running; }
    // The clock reading of the last tick, whole seconds.
    qint64 lastTick() const { return m_lastTick; }
    bool isTicking() const { return m_ticker.isActive(); }
    int tickInterval() const { return m_ticker.interval(); }
    qint64 runMilliseconds() const { return m_clock() - m_startMs; }

    // A text of `mode` is in play: a run can begin.
    void textLoaded(PracticeText::Mode mode);
    // The clock starts, and the caption is due at the first tick.
    void begin();
    // The input has changed: the caption is due at the next tick.
    void inputChanged() { m_captionStale = true; }
    // One beat of the run's clock: the caption, where its figures have changed.
    void tick();
    // The run ends now: its figures at this moment.
    Outcome stop();
    // The figures as of the last tick (or Stop).
    QString currentResult() const;

Q_SIGNALS:
    void phaseChanged(RunPhase phase);
    void captionDue(const QString& caption);

private:
    void setPhase(RunPhase phase);

    std::function<qint64()> m_clock;
    std::function<Texts()> m_texts;
    QTimer m_ticker;
    std::optional<PracticeText::Mode> m_mode;
    RunPhase m_phase = RunPhase::NoText;
    qint64 m_startMs = 0;        // clock reading at Begin
    qint64 m_lastTick = 0;       // clock reading of the last tick, whole seconds
    bool m_captionStale = true;  // the input has changed since the caption was written
};
