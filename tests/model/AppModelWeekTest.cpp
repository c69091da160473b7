// The usage-week offset: clamped at start, paged, synced from the widget, and pulled up when the
// account holding the oldest usage is removed.

#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/SharedSnapshotStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Checks how AppModel bounds and shares the usage-week offset, where 0 is the current week and
// negative numbers are earlier weeks. Each test fills SharedSnapshotStore first and then builds
// the model, because the model takes its starting offset from the store during construction. The
// oldest week with usage in the dashboard sets the lower bound, so the accounts a test stores
// decide which offsets survive. Tests that change the offset compare the model's value with its
// change signal, and some also with what reaches the store or the session bus.
const QString kOldId = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kNewId = QStringLiteral("22222222-2222-4222-8222-222222222222");

class ModelWeek : public ::testing::Test {
protected:
    // Two accounts: usage three weeks back and one week back.
    void storeTwoAccounts(qint64 weekOffset)
    {
        // Three profiles, the built-in one first, so that removing the "Old" one leaves two with
        // "New" last. A failed ASSERT here returns from this helper but not from the test that
        // called it.
        ASSERT_TRUE(AppSettings::saveProfiles(
            {{CodexAccountProfile::kDefaultId, QStringLiteral("Default"), std::nullopt},
             {kOldId, QStringLiteral("Old"), QStringLiteral("/old")},
             {kNewId, QStringLiteral("New"), QStringLiteral("/new")}}));
        // Stamped an hour before the test clock, so a dashboard the model rewrites, which carries
        // kTestNow, can be told from the stored one.
        m_stored = {kTestNow - 3600,
                    {accountWithData(kOldId, 10, 3), accountWithData(kNewId, 20, 1)}};
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(m_stored));
        ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(weekOffset));
    }

    TempConfigHome m_home;
    FixedClock m_clock{kTestNow};
    ManualWaitTimers m_timers;
    CodexDashboardSnapshot m_stored;
};

TEST_F(ModelWeek, StartClampsTheStoredOffsetToTheOldestWeekWithData)
{
    // The single account has usage two weeks back, so the stored -7 is raised to -2.
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard({kTestNow, {accountWithData(kOldId, 0, 2)}}));
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-7));

    AppModel model(m_clock, m_timers.factory());

    EXPECT_EQ(model.usageWeekOffset(), -2);
}

TEST_F(ModelWeek, StartWithoutDashboardIgnoresTheStoredOffset)
{
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-1));
    AppModel model(m_clock, m_timers.factory());
    EXPECT_EQ(model.usageWeekOffset(), 0);
}

TEST_F(ModelWeek, MovingPagesWithinTheWeeksWithDataAndTellsTheWidget)
{
    storeTwoAccounts(0);
    AppModel model(m_clock, m_timers.factory());
    // Attached after construction, so that it counts changes caused by the moves below and not the
    // initial load.
    QSignalSpy announced(&model, &AppModel::usageWeekOffsetChanged);
    std::optional<ReloadListener> reloads;
    // The listener has to subscribe before the first move, since the bus does not replay signals
    // to late subscribers.
    if (ReloadListener::busAvailable())
        reloads.emplace();

    // Offset 0 is the upper bound. A step into the future is dropped without a signal.
    model.moveUsageWeek(+1);
    EXPECT_EQ(model.usageWeekOffset(), 0);
    EXPECT_EQ(announced.count(), 0);

    // The oldest usage is three weeks back, so the steps give -1, -2, -3 and the last two change
    // nothing. That makes three announcements for five calls.
    for (int i = 0; i < 5; ++i)
        model.moveUsageWeek(-1);
    EXPECT_EQ(model.usageWeekOffset(), -3);
    EXPECT_EQ(announced.count(), 3);
    // Stored off the UI thread, then the widget is told.
    EXPECT_TRUE(waitUntil([] { return SharedSnapshotStore::loadWeekOffset() == -3; }));

    // The skip returns from the test, so it comes after the checks that need no bus.
    if (!reloads)
        GTEST_SKIP() << "No session bus (DBUS_SESSION_BUS_ADDRESS unset): reload not checked";
    // receivedKinds() waits only for signals already sent. The model sends its own after storing
    // off the UI thread, so the list is polled until three have come.
    EXPECT_TRUE(waitUntil([&] { return reloads->receivedKinds().size() == 3; }));
    EXPECT_EQ(reloads->receivedKinds(), QStringList(3, TimelineReloadSignal::kMeterlyWidgetKind));
}

TEST_F(ModelWeek, MovingDoesNothingWithoutUsageData)
{
    // With weeksBack left at its default, the account has limits but no usage, so there is no
    // earlier week to page to.
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard({kTestNow, {accountWithData(kOldId, 0)}}));
    AppModel model(m_clock, m_timers.factory());
    QSignalSpy announced(&model, &AppModel::usageWeekOffsetChanged);

    model.moveUsageWeek(-1);

    EXPECT_EQ(model.usageWeekOffset(), 0);
    EXPECT_EQ(announced.count(), 0);
}

TEST_F(ModelWeek, SyncTakesTheWidgetsOffsetClampedAndWithoutDashboardResetsToZero)
{
    storeTwoAccounts(0);
    AppModel model(m_clock, m_timers.factory());
    // Written behind the running model's back, as the widget would do it. The sync has to read the
    // store again and clamp -9 to -3.
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-9));
    model.syncUsageWeekOffset();
    EXPECT_EQ(model.usageWeekOffset(), -3);
    // Nothing is written back.
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -9);

    // A second temporary home takes the place of the fixture's, so the model built next finds
    // neither a dashboard nor an offset.
    TempConfigHome emptyHome;
    AppModel empty(m_clock, m_timers.factory());
    QSignalSpy announced(&empty, &AppModel::usageWeekOffsetChanged);
    empty.syncUsageWeekOffset();
    EXPECT_EQ(empty.usageWeekOffset(), 0);
    // The offset was 0 before the sync as well, yet the signal is expected. Unlike
    // moveUsageWeek(), this path announces even an unchanged value.
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(ModelWeek, RemovingTheAccountWithTheOldestUsagePullsTheOffsetUp)
{
    storeTwoAccounts(-3);
    AppModel model(m_clock, m_timers.factory());
    // Confirms that -3 is valid while the old account exists. Otherwise the later -1 could come
    // from clamping at start rather than from the removal.
    ASSERT_EQ(model.usageWeekOffset(), -3);

    model.removeProfile(kOldId);

    ASSERT_EQ(model.profiles().size(), 2);
    EXPECT_EQ(model.profiles().last().id, kNewId);
    EXPECT_EQ(AppSettings::loadProfiles(), model.profiles());
    // The remaining account is carried over untouched, while the dashboard gets the clock's time
    // and the default refresh interval. Its usage goes back one week, hence the new offset of -1.
    const CodexDashboardSnapshot expected{
        kTestNow, {m_stored.accounts.last()}, kDefaultRefreshIntervalMinutes};
    EXPECT_EQ(model.dashboard(), expected);
    EXPECT_EQ(model.usageWeekOffset(), -1);
    EXPECT_TRUE(waitUntil([] { return SharedSnapshotStore::loadWeekOffset() == -1; }));
    // Loaded without a wait of its own, so it counts on the dashboard being stored no later than
    // the offset awaited above.
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), expected);
}

TEST_F(ModelWeek, RemovingKeepsTheBuiltInProfileAndReplacesTheDashboardForUnknownIds)
{
    storeTwoAccounts(0);
    AppModel model(m_clock, m_timers.factory());
    const auto profiles = model.profiles();
    QSignalSpy profilesAnnounced(&model, &AppModel::profilesChanged);
    QSignalSpy dashboardAnnounced(&model, &AppModel::dashboardChanged);

    // Removing the built-in profile is a complete no-op: no signals, and the dashboard keeps its
    // hour-old time stamp.
    model.removeProfile(CodexAccountProfile::kDefaultId);
    EXPECT_EQ(profilesAnnounced.count(), 0);
    EXPECT_EQ(dashboardAnnounced.count(), 0);
    EXPECT_EQ(model.dashboard(), m_stored);

    // An unknown id leaves profiles and accounts as they were, but the dashboard is still rebuilt,
    // which shows in its new time and interval.
    model.removeProfile(QStringLiteral("no-such-id"));
    EXPECT_EQ(model.profiles(), profiles);
    EXPECT_EQ(model.dashboard(), (CodexDashboardSnapshot{kTestNow, m_stored.accounts,
                                                         kDefaultRefreshIntervalMinutes}));
}

} // namespace
