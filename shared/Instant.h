#pragma once
// Points in time are seconds since 2001-01-01 00:00:00 UTC held as a double: the number the
// stored JSON carries. These helpers convert to and from the clocks and libraries we talk to.

#include <QtGlobal>

#include <unicode/utypes.h>

class QDateTime;

inline constexpr double kReferenceDateUnixSeconds = 978307200.0;

inline double instantFromUnixSeconds(qint64 unixSeconds)
{
    return double(unixSeconds) - kReferenceDateUnixSeconds;
}
inline UDate instantToUDate(double instant)
{
    return (instant + kReferenceDateUnixSeconds) * 1000.0;
}
inline double instantFromUDate(UDate date)
{
    return date / 1000.0 - kReferenceDateUnixSeconds;
}

QDateTime instantToDateTime(double instant);

// The one source of "now"; tests install a fixed or advancing clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;

    static const Clock& system();
};
