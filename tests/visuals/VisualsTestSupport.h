#pragma once
// Usage data for the visual tests, around Wednesday 8 April 2026, 15:00 UTC (the week runs
// Sunday 5 to Saturday 11 April).

#include "FixedClock.h"
#include "ScopedEnvironment.h"
#include "TestWaiting.h"
#include "shared/DashboardSnapshot.h"

#include <optional>

inline const double kWednesdayAfternoon = utcInstant(2026, 4, 8, 15);

// Daily buckets keyed "2026-04-05" and so on, with an optional current streak.
inline CodexUsageSnapshot usageOf(const QList<CodexUsageDay>& buckets,
                                  std::optional<qint64> streak = std::nullopt)
{
    CodexUsageSnapshot usage;
    usage.fetchedAt = kWednesdayAfternoon;
    usage.dailyUsageBuckets = buckets;
    usage.summary.currentStreakDays = streak;
    return usage;
}
