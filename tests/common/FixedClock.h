#pragma once
// A clock that stands still until a test moves it, and instants named by their UTC date.

#include "shared/Instant.h"

#include <QDateTime>

class FixedClock final : public Clock {
public:
    explicit FixedClock(double now)
        : m_now(now)
    {
    }
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

inline double utcInstant(int year, int month, int day, int hour = 12, int minute = 0)
{
    const QDateTime time(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    return instantFromUnixSeconds(time.toSecsSinceEpoch());
}
