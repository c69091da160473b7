/*
 * Runs the previous-week and next-week intents against the shared store and checks the week offset
 * they leave there. A case writes an optional dashboard and a starting offset, performs one intent
 * on a fixed clock and reads the offset back. With a session bus at hand it also expects exactly
 * one reload request, so the recorder must be listening before the intent runs.
 */
#include "widget/UsageWeekIntents.h"

#include "TempConfigHome.h"
#include "WidgetTestSupport.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/SharedSnapshotStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

enum class Step { Previous, Next };

struct IntentCase {
    const char* name;
    bool hasDashboard; // whose oldest week with data is −5
    qint64 stored;
    Step step;
    qint64 expected;
};

class WidgetWeekIntents : public ::testing::TestWithParam<IntentCase> {
protected:
    TempConfigHome m_home;
    FixedClock m_clock{kFixedNow};
};

void PrintTo(const IntentCase& c, std::ostream* out)
{
    *out << c.name;
}

} // namespace

TEST_P(WidgetWeekIntents, StoresTheClampedWeekAndAsksForOneReload)
{
    const IntentCase& c = GetParam();
    if (c.hasDashboard) {
        // The range follows the account with the longest history: Recent reaches back 1 week and
        // Old 5, so a stored −8 rises to −5, not to −1.
        const CodexDashboardSnapshot dashboard{
            kFixedNow,
            {accountNamed(QStringLiteral("Recent"), limitsWith({10}), usageReaching(1)),
             accountNamed(QStringLiteral("Old"), limitsWith({10}), usageReaching(5))}};
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard).hasValue());
    }
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(c.stored));
    std::optional<ReloadSignalRecorder> recorder;
    if (ReloadSignalRecorder::sessionBusAvailable())
        recorder.emplace();

    if (c.step == Step::Previous)
        PreviousUsageWeekIntent(m_clock).perform();
    else
        NextUsageWeekIntent(m_clock).perform();

    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), c.expected);
    // Skipped after the offset check, so a wrong offset still fails without a bus.
    if (!recorder)
        GTEST_SKIP() << "the reload request needs a session bus: run under dbus-run-session";
    EXPECT_EQ(recorder->kindsSoFar(), QStringList{TimelineReloadSignal::kMeterlyWidgetKind});
}

// Without a dashboard the range holds just 0, so a stored −3 ends there whichever way the step
// goes.
INSTANTIATE_TEST_SUITE_P(
    Widget, WidgetWeekIntents,
    ::testing::Values(IntentCase{"PreviousInsideRange", true, -2, Step::Previous, -3},
                      IntentCase{"NextInsideRange", true, -2, Step::Next, -1},
                      IntentCase{"NextAtCurrentWeekStays", true, 0, Step::Next, 0},
                      IntentCase{"PreviousAtOldestStays", true, -5, Step::Previous, -5},
                      IntentCase{"PreviousBelowOldestRises", true, -8, Step::Previous, -5},
                      IntentCase{"NextBelowOldestRises", true, -8, Step::Next, -5},
                      IntentCase{"PreviousWithoutDashboard", false, -3, Step::Previous, 0},
                      IntentCase{"NextWithoutDashboard", false, -3, Step::Next, 0}),
    [](const auto& info) { return std::string(info.param.name); });
