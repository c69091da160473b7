/*
 * Waits on a kernel timer descriptor and turns its expiry into a Qt signal. start arms the
 * descriptor, the notifier calls onReadable from the event loop, and fire emits timeout only while
 * m_active is set.
 */
#include "BootTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

BootTimer::BootTimer(QObject* parent)
    : QObject(parent)
    , m_fd(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &BootTimer::onReadable);
}

BootTimer::~BootTimer()
{
    // The notifier goes first, so the event loop is not left watching a closed descriptor.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void BootTimer::start(std::chrono::milliseconds interval)
{
    m_active = true;
    using namespace std::chrono;
    // timerfd treats an all-zero value as "disarm", so the shortest wait is one nanosecond.
    const auto wait = std::max(duration_cast<nanoseconds>(interval), nanoseconds(1));
    // tv_nsec must stay below one second: 1500 ms becomes 1 s and 500000000 ns.
    const auto whole = duration_cast<seconds>(wait);
    itimerspec spec{};
    spec.it_value.tv_sec = time_t(whole.count());
    spec.it_value.tv_nsec = long((wait - whole).count());
    if (m_fd < 0 || timerfd_settime(m_fd, 0, &spec, nullptr) != 0) {
        // No timerfd: a monotonic timer is the best we can do.
        QTimer::singleShot(duration_cast<milliseconds>(wait), this, &BootTimer::fire);
    }
}

void BootTimer::stop()
{
    m_active = false;
    if (m_fd < 0)
        return;
    const itimerspec disarm{};
    timerfd_settime(m_fd, 0, &disarm, nullptr);
}

void BootTimer::onReadable()
{
    std::uint64_t expirations = 0;
    // Reading also clears the readiness, without which the notifier would keep firing.
    if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations)
        fire();
}

void BootTimer::fire()
{
    if (!m_active)
        return;
    // Cleared before the signal, so a slot may call start again.
    m_active = false;
    Q_EMIT timeout();
}
