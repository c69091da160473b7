// The pace forecast over series of readings: when a window runs out at the recent pace, and when
// there is no forecast to give.

#include "shared/PaceForecast.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNow = 750000000;
constexpr double kMinute = 60;
constexpr double kHour = 3600;

// A 5-hour window that resets `resetsIn` after now and is `used` used.
CodexLimitWindow fiveHourWindow(double resetsIn, qint64 used)
{
    return {QStringLiteral("codex-300"), QStringLiteral("5-hour"), used, kNow + resetsIn, 300};
}

struct ForecastCase {
    const char* name;
    double resetsIn;
    // Minutes before now and used percent, oldest first.
    QList<std::pair<double, qint64>> readings;
    // Seconds after now; absent: no forecast.
    std::optional<double> runsOutIn;
};

TEST(PaceForecast, ForecastsFromTheReadingsOfTheLastHour)
{
    const QList<ForecastCase> cases{
        // 10 % per 30 minutes from 50 %: 50 % left takes 150 minutes.
        {"steady", 4 * kHour, {{60, 30}, {30, 40}, {0, 50}}, 150 * kMinute},
        // Older, slower readings fall out of the hour: 20 % per 30 minutes from 60 %.
        {"accelerating",
         4 * kHour,
         {{120, 10}, {90, 12}, {60, 20}, {30, 40}, {0, 60}},
         60 * kMinute},
        {"idle", 4 * kHour, {{60, 40}, {30, 40}, {0, 40}}, std::nullopt},
        {"used less than before", 4 * kHour, {{30, 45}, {0, 40}}, std::nullopt},
        // Less than 5 % of the 5 hours (15 minutes) has passed since the period started.
        {"just reset", 5 * kHour - 10 * kMinute, {{0, 30}}, std::nullopt},
        {"nothing used", 3 * kHour, {{30, 0}, {0, 0}}, std::nullopt},
        // One reading: 40 % in the 2 hours since the start runs out 3 hours later.
        {"one reading", 3 * kHour, {{0, 40}}, std::nullopt},
        {"one reading, faster", 4 * kHour, {{0, 40}}, 90 * kMinute},
        // 5 % per hour from 50 % needs 10 hours; the window resets in 4.
        {"never before the reset", 4 * kHour, {{60, 45}, {0, 50}}, std::nullopt},
        {"used up", 4 * kHour, {{30, 90}, {0, 100}}, std::nullopt},
    };
    for (const ForecastCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<UsageReading> readings;
        for (const auto& [minutesAgo, used] : c.readings)
            readings.append({kNow - minutesAgo * kMinute, used});
        const auto forecast =
            runsOutAt(fiveHourWindow(c.resetsIn, readings.constLast().usedPercent), readings, kNow);
        ASSERT_EQ(forecast.has_value(), c.runsOutIn.has_value());
        if (forecast) {
            EXPECT_NEAR(*forecast - kNow, *c.runsOutIn, 1.0);
        }
    }
}

TEST(PaceForecast, NeedsTheWindowsResetTimeAndLength)
{
    const QList<UsageReading> readings{{kNow - 30 * kMinute, 40}, {kNow, 60}};
    CodexLimitWindow window = fiveHourWindow(4 * kHour, 60);
    EXPECT_TRUE(runsOutAt(window, readings, kNow));
    window.durationMinutes.reset();
    EXPECT_FALSE(runsOutAt(window, readings, kNow));
    window = fiveHourWindow(4 * kHour, 60);
    window.resetsAt.reset();
    EXPECT_FALSE(runsOutAt(window, readings, kNow));
}

} // namespace
