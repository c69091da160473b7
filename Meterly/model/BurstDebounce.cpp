/*
 * Restarts one timer on each noted write, with a shorter wait as the burst nears its longest span.
 */
#include "BurstDebounce.h"

#include <algorithm>

BurstDebounce::BurstDebounce(const Clock& clock, std::unique_ptr<WaitTimer> timer, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_timer(std::move(timer))
{
    connect(m_timer.get(), &WaitTimer::timeout, this, &BurstDebounce::onTimeout);
}

void BurstDebounce::noteWrite()
{
    using namespace std::chrono;
    const double now = m_clock.now();
    if (!m_burstStart)
        m_burstStart = now;
    const double quiet = duration<double>(kQuiet).count();
    // For a burst begun at 100, a write at 101 waits 3 seconds, one at 118 only 2, and one past
    // 120 none.
    const double leftOfLongest = *m_burstStart + duration<double>(kLongestWait).count() - now;
    const double wait = std::clamp(leftOfLongest, 0.0, quiet);
    m_timer->start(duration_cast<milliseconds>(duration<double>(wait)));
}

void BurstDebounce::onTimeout()
{
    // Cleared first, so a write noted by a listener of due() begins a new burst.
    m_burstStart.reset();
    Q_EMIT due();
}
