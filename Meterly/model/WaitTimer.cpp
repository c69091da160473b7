/*
 * Adapts BootTimer to the WaitTimer interface: start() is passed on to it, and its timeout comes
 * back as the interface's own signal.
 */
#include "WaitTimer.h"

#include "platform/BootTimer.h"

namespace {

class BootWaitTimer final : public WaitTimer {
public:
    BootWaitTimer()
        : m_timer(new BootTimer(this))
    {
        connect(m_timer, &BootTimer::timeout, this, &WaitTimer::timeout);
    }

    void start(std::chrono::milliseconds interval) override { m_timer->start(interval); }

private:
    BootTimer* m_timer;
};

} // namespace

WaitTimerFactory bootWaitTimerFactory()
{
    return [] { return std::make_unique<BootWaitTimer>(); };
}
