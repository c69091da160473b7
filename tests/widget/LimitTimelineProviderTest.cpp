/*
 * Checks the entries that the limits widget gets from its provider: the stored dashboard, or a
 * built-in sample for previews, together with the usage week to show. The tests first save a week
 * offset, and in some cases a dashboard, to the shared store; the provider then reads them back.
 * Offsets are zero for the current week and negative for earlier ones, and are limited to the
 * weeks that have data. A fixed clock makes entry dates and reload times exact.
 */
#include "widget/LimitTimelineProvider.h"

#include "TempConfigHome.h"
#include "WidgetTestSupport.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"
#include "widget/DisplayAccounts.h"
#include "widget/PreviewDashboard.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// One row of the table below: the week offset in the store, the dashboard passed in and the offset
// the entry should end up with.
struct OffsetCase {
    const char* name;
    qint64 stored;
    std::optional<CodexDashboardSnapshot> dashboard;
    qint64 expected;
};

class WidgetMakeEntry : public ::testing::TestWithParam<OffsetCase> {
protected:
    TempConfigHome m_home;
    FixedClock m_clock{kFixedNow};
};

void PrintTo(const OffsetCase& c, std::ostream* out)
{
    *out << c.name;
}

// Makes one account for each number, named after it, whose usage goes back that many weeks.
CodexDashboardSnapshot reachingBack(std::initializer_list<qint64> weeks)
{
    CodexDashboardSnapshot dashboard{kFixedNow, {}};
    for (const qint64 back : weeks) {
        dashboard.accounts.append(
            accountNamed(QStringLiteral("W%1").arg(back), limitsWith({20}), usageReaching(back)));
    }
    return dashboard;
}

// Covers two ways of having no weeks to page through: an account without usage, and one whose
// usage has no daily buckets.
CodexDashboardSnapshot withoutBuckets()
{
    CodexUsageSnapshot empty;
    return {kFixedNow,
            {accountNamed(QStringLiteral("Bare"), limitsWith({20})),
             accountNamed(QStringLiteral("NoBuckets"), limitsWith({20}), empty)}};
}

} // namespace

TEST_P(WidgetMakeEntry, ClampsTheStoredWeekToTheDataRange)
{
    const OffsetCase& c = GetParam();
    // The offset must be stored before makeEntry runs, as it is not an argument but read from the
    // store.
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(c.stored));
    const LimitEntry entry = LimitTimelineProvider(m_clock).makeEntry(c.dashboard);
    EXPECT_EQ(entry.usageWeekOffset, c.expected);
    EXPECT_EQ(entry.dashboard, c.dashboard);
    EXPECT_EQ(entry.date, kFixedNow);
}

// The account that reaches back furthest sets the range: with 2 and 7 weeks, -5 stays as it is and
// -9 becomes -7. Without any weeks of data the range is just the current week, so the offset
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Widget, WidgetMakeEntry,
    ::testing::Values(OffsetCase{"InsideTheRange", -5, reachingBack({2, 7}), -5},
                      OffsetCase{"OlderThanTheData", -9, reachingBack({2, 7}), -7},
                      OffsetCase{"NoUsage", -3, withoutBuckets(), 0},
                      OffsetCase{"NoAccounts", -3, CodexDashboardSnapshot{kFixedNow, {}}, 0},
                      OffsetCase{"NoDashboard", -4, std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class WidgetTimelineProvider : public ::testing::Test {
protected:
    // Relies on the provider answering before getSnapshot returns, since the callback writes to
    // local variables. It also checks that the answer comes exactly once. The result is null if
    // the entry is of another type, which callers must check.
    std::shared_ptr<const LimitEntry> snapshot(bool preview) const
    {
        WidgetEntryPtr result;
        int calls = 0;
        m_provider.getSnapshot({WidgetFamily::Large, preview}, [&](WidgetEntryPtr entry) {
            result = entry;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return std::dynamic_pointer_cast<const LimitEntry>(result);
    }

    TempConfigHome m_home;
    FixedClock m_clock{kFixedNow};
    // Members are built in the order they are declared, so the clock must stay above the provider
    // that is made from it.
    LimitTimelineProvider m_provider{m_clock};
};

TEST_F(WidgetTimelineProvider, TimelineHoldsOneStoredEntryAndReloadsAfterFifteenMinutes)
{
    const CodexDashboardSnapshot stored = reachingBack({3});
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(stored).hasValue());
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-1));

    int calls = 0;
    // A failed ASSERT inside the callback only leaves the callback. The call is counted first, so
    // the check after it still tells whether the provider answered.
    m_provider.getTimeline({WidgetFamily::Medium, false}, [&](Timeline timeline) {
        ++calls;
        ASSERT_EQ(timeline.entries.size(), 1);
        const auto entry = std::dynamic_pointer_cast<const LimitEntry>(timeline.entries.first());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->dashboard, stored);
        EXPECT_EQ(entry->usageWeekOffset, -1);
        // 900 seconds are the fifteen minutes.
        EXPECT_EQ(timeline.reloadAfter, kFixedNow + 900);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(WidgetTimelineProvider, GalleryPreviewShowsTheSampleAndPlainSnapshotTheStore)
{
    const CodexDashboardSnapshot stored = reachingBack({1});
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(stored).hasValue());
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-1));

    // Both snapshots read the same store and differ only in the preview flag, so the sample's
    // names show that the stored dashboard was passed over.
    const auto preview = snapshot(true);
    ASSERT_TRUE(preview && preview->dashboard);
    EXPECT_EQ(namesOf(preview->dashboard->accounts), QStringList({"Personal", "Work"}));
    // The sample reaches back more than a week, so the stored week still applies.
    EXPECT_EQ(preview->usageWeekOffset, -1);

    const auto plain = snapshot(false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->dashboard, stored);

    const auto placeholder =
        std::dynamic_pointer_cast<const LimitEntry>(m_provider.placeholder({}));
    ASSERT_TRUE(placeholder && placeholder->dashboard);
    EXPECT_EQ(placeholder->dashboard, preview->dashboard);
    // Unlike the preview, the placeholder ignores the stored week and shows the current one.
    EXPECT_EQ(placeholder->usageWeekOffset, 0);
}

TEST(WidgetPreviewDashboard, FourteenDaysOfUsageAndTwoAccountsWithLimits)
{
    const auto calendar = currentCalendar();
    const CodexDashboardSnapshot sample = buildPreviewDashboard(kFixedNow, *calendar);
    ASSERT_EQ(sample.accounts.size(), 2);
    const CodexUsageSnapshot& usage = *sample.accounts[0].usage;
    EXPECT_EQ(sample.accounts[1].usage, usage);
    ASSERT_EQ(usage.dailyUsageBuckets.size(), 14);
    EXPECT_EQ(usage.dailyUsageBuckets.first().tokens, 420000);
    EXPECT_EQ(usage.dailyUsageBuckets.last().startDate, QStringLiteral("2024-03-13"));
    // 2024 is a leap year: February 29 and the thirteen days to March 13 make the fourteen
    // buckets.
    EXPECT_EQ(usage.dailyUsageBuckets.first().startDate, QStringLiteral("2024-02-29"));
    const auto peak =
        std::max_element(usage.dailyUsageBuckets.cbegin(), usage.dailyUsageBuckets.cend(),
                         [](const auto& a, const auto& b) { return a.tokens < b.tokens; });
    EXPECT_EQ(peak->tokens, 1520000);
    // The summary's peak is a figure of its own, higher than the 1,520,000 found in these fourteen
    // days, so it must not be computed from the buckets.
    EXPECT_EQ(usage.summary.peakDailyTokens, 2140000);
    // 345,600 seconds are four days.
    EXPECT_EQ(sample.accounts[0].limits->windows[1].resetsAt, kFixedNow + 345600);
    // With a single place the ranking applies, and Personal must come out ahead of Work.
    EXPECT_EQ(namesOf(displayAccounts(sample, 1)), QStringList{"Personal"});
}
