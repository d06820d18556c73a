#include "window/BeepQueue.h"

#include <algorithm>

BeepQueue::BeepQueue(std::function<void()> play, QObject* parent)
    : QObject(parent)
    , m_play(std::move(play))
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(gapMs);
    connect(&m_gap, &QTimer::timeout, this, &BeepQueue::playNext);
}

void BeepQueue::request()
{
    m_pending = std::min(m_pending + 1, maxPending);
    if (!m_gap.isActive())
        playNext();
}

void BeepQueue::playNext()
{
    if (m_pending == 0)
        return;
    --m_pending;
    m_play();
    // The gap runs after every beep, so that a request right after one waits its turn.
    m_gap.start();
}
