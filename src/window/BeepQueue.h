#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// Plays requested beeps one after another, a short gap apart, so that several wrong characters
// in one change are heard as that many beeps. Requests return at once; a burst (a long wrong
// paste) is capped so the beeping never outlasts the moment.
class BeepQueue : public QObject {
    Q_OBJECT

public:
    static constexpr int gapMs = 110;
    static constexpr int maxPending = 8;

    explicit BeepQueue(std::function<void()> play, QObject* parent = nullptr);

    void request();
    int pending() const { return m_pending; }
    // Plays the next waiting beep; the gap timer calls it.
    void playNext();

private:
    std::function<void()> m_play;
    QTimer m_gap;
    int m_pending = 0;
};
