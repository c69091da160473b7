// The readings kept for the pace forecast: a new period starts over, at most 48 are kept, ended
// periods and removed accounts are forgotten, and what is stored reads back the same.

#include "model/PaceReadings.h"

#include <gtest/gtest.h>

namespace {

constexpr double kNow = 750000000;

CodexDashboardSnapshot dashboardWith(const QString& accountId, qint64 used, double resetsAt)
{
    CodexAccountSnapshot account;
    account.id = accountId;
    account.limits = CodexLimitSnapshot{
        kNow, std::nullopt, {{"codex-300", "5-hour", used, resetsAt, 300}}, std::nullopt, {}};
    return {kNow, {account}};
}

TEST(PaceReadings, KeepTheCurrentPeriodsLatestReadingsOnly)
{
    PaceReadings readings;
    const double resetsAt = kNow + 4 * 3600;
    for (int i = 0; i < 50; ++i)
        readings.record(dashboardWith("a", i, resetsAt + (i % 2) * 30), kNow + i * 60);
    const CodexLimitWindow window = dashboardWith("a", 0, resetsAt).accounts[0].limits->windows[0];
    QList<UsageReading> kept = readings.readings("a", window);
    ASSERT_EQ(kept.size(), PaceReadings::kMostPerPeriod);
    EXPECT_EQ(kept.constFirst(), (UsageReading{kNow + 2 * 60, 2}));

    EXPECT_EQ(PaceReadings::decode(readings.encode()).readings("a", window), kept);
    EXPECT_TRUE(PaceReadings::decode("not json").readings("a", window).isEmpty());

    // A failed read shows old limits: no reading.
    CodexDashboardSnapshot failed = dashboardWith("a", 99, resetsAt);
    failed.accounts[0].errorMessage = QStringLiteral("offline");
    readings.record(failed, kNow + 3600);
    EXPECT_EQ(readings.readings("a", window).constLast().usedPercent, 49);

    // The window's next period starts over.
    readings.record(dashboardWith("a", 3, resetsAt + 5 * 3600), resetsAt + 60);
    EXPECT_EQ(readings.readings("a", window), QList<UsageReading>());
    CodexLimitWindow next = window;
    next.resetsAt = resetsAt + 5 * 3600;
    EXPECT_EQ(readings.readings("a", next), (QList<UsageReading>{{resetsAt + 60, 3}}));

    // The period ends, or the account goes.
    PaceReadings ended = readings;
    ended.forgetGone(dashboardWith("a", 3, resetsAt + 5 * 3600), resetsAt + 5 * 3600);
    EXPECT_TRUE(ended.readings("a", next).isEmpty());
    readings.forgetGone({kNow, {}}, resetsAt + 120);
    EXPECT_TRUE(readings.readings("a", next).isEmpty());
}

} // namespace
