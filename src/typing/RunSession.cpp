#include "typing/RunSession.h"

#include "typing/Score.h"

RunSession::RunSession(std::function<qint64()> clock, std::function<Texts()> texts, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_texts(std::move(texts))
{
    m_ticker.setInterval(tickMilliseconds);
    connect(&m_ticker, &QTimer::timeout, this, &RunSession::tick);
}

void RunSession::textLoaded(PracticeText::Mode mode)
{
    m_mode = mode;
    setPhase(RunPhase::Ready);
}

void RunSession::begin()
{
    m_startMs = m_clock();
    m_captionStale = true;
    setPhase(RunPhase::Running);
}

void RunSession::tick()
{
    const qint64 now = m_clock() / 1000;
    // The figures change with the clock's second or with the input, nothing else: the other ticks
    // of a second would work out and write the same caption again.
    if (!m_captionStale && now == m_lastTick)
        return;
    m_lastTick = now;
    m_captionStale = false;
    Q_EMIT captionDue(currentResult());
}

RunSession::Outcome RunSession::stop()
{
    setPhase(RunPhase::Ready);
    // The time is read now, once for the figures and the record: the last tick may be up to 100 ms
    // old, or from before this run.
    const qint64 now = m_clock();
    m_lastTick = now / 1000;
    return {currentResult(), now - m_startMs};
}

QString RunSession::currentResult() const
{
    const Texts texts = m_texts();
    const Score score = computeScore(texts.references, texts.typed, m_startMs / 1000, m_lastTick);
    return resultText(score, m_mode.value_or(PracticeText::Mode::Chinese));
}

void RunSession::setPhase(RunPhase phase)
{
    m_phase = phase;
    if (phase == RunPhase::Running)
        m_ticker.start();
    else
        m_ticker.stop();
    Q_EMIT phaseChanged(phase);
}
