#pragma once
// When a limit window reaches 100 % used at the recent pace, from the readings taken during its
// current period.

#include "DashboardSnapshot.h"

#include <QList>
#include <optional>

struct UsageReading {
    double at = 0;
    qint64 usedPercent = 0;

    bool operator==(const UsageReading&) const = default;
};

// Readings within this long before now set the recent pace.
inline constexpr double kPaceSpanSeconds = 3600;
// No forecast before this share of the period has passed.
inline constexpr double kEarliestForecastShare = 0.05;

// The instant the window runs out at the recent pace, when that lies before the window resets.
// The pace is the least-squares slope of the readings of the last hour when there are at least
// two, else the latest use divided by the time since the period started. Absent without a reset
// time or length, before 5 % of the period has passed, with nothing used (or all of it), and
// when the pace is zero or negative. `readings` are in time order.
std::optional<double> runsOutAt(const CodexLimitWindow& window, const QList<UsageReading>& readings,
                                double now);
