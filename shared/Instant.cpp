/*
 * Converts instants to UTC QDateTime values and supplies the shared system clock.
 */
#include "Instant.h"

#include <QDateTime>

#include <chrono>

QDateTime instantToDateTime(double instant)
{
    // The cast drops any fraction of a millisecond.
    return QDateTime::fromMSecsSinceEpoch(qint64(instantToUDate(instant)), Qt::UTC);
}

namespace {
class SystemClock final : public Clock {
public:
    double now() const override
    {
        using namespace std::chrono;
        const auto sinceEpoch = duration<double>(system_clock::now().time_since_epoch());
        // Moves the count from the 1970 epoch to the 2001 one.
        return sinceEpoch.count() - kReferenceDateUnixSeconds;
    }
};
} // namespace

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}
