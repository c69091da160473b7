// The monitoring loop: a refresh at once, then one after every interval, with the wait fired by
// hand; and what changing the interval does to a loop that waits or refreshes.

#include "FakeScenario.h"
#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;

const QString kId = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");

// Settings are written before the model is built, and the timers come from m_timers, so a wait
// ends only when a test fires it.
class ModelMonitoringLoop : public FakeAppServerTest {
protected:
    // One account whose fake answers with `replies`, and the given stored interval.
    std::unique_ptr<AppModel> startModel(const QJsonObject& replies,
                                         std::optional<qint64> storedInterval)
    {
        const QString folder = QDir::homePath() + "/account";
        QDir().mkpath(folder);
        writeScenarioForHome(folder, {{"replies", replies}});
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles({{kId, "Account", folder}}));
        // With no stored value nothing is written at all, which is a different case from a stored
        // 0.
        if (storedInterval) {
            EXPECT_TRUE(AppSettings::saveRefreshIntervalMinutes(*storedInterval));
        }
        return std::make_unique<AppModel>(m_clock, m_timers.factory());
    }
};

TEST_F(ModelMonitoringLoop, RefreshesAtOnceThenAfterEveryIntervalOfAtLeastOneMinute)
{
    const struct {
        std::optional<qint64> stored;
        // The expected waits show two rules: nothing stored or 0 gives the default of 5 minutes,
        // while a negative value is raised to the minimum, so -3 becomes 1.
        minutes wait;
    } cases[] = {{std::nullopt, minutes(5)}, {0, minutes(5)}, {-3, minutes(1)}, {30, minutes(30)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-999));
        TempConfigHome caseHome;
        const auto model = startModel(signedInReplies("a@example.com", 1), c.stored);
        QSignalSpy finished(model.get(), &AppModel::refreshFinished);

        model->startMonitoring();
        // The second call must not start a second loop. One that did would create another timer
        // and break the count after the loop, which allows one per case.
        model->startMonitoring();

        EXPECT_TRUE(model->isRefreshing());
        ASSERT_TRUE(waitForCount(finished, 1));
        ManualWaitTimer* timer = m_timers.latest();
        ASSERT_TRUE(timer);
        // The wait is asked for only once the refresh has finished, so exactly one interval is on
        // record here.
        EXPECT_EQ(timer->intervals(), QList<milliseconds>{c.wait});

        timer->fire();

        EXPECT_TRUE(model->isRefreshing());
        ASSERT_TRUE(waitForCount(finished, 2));
        // The same timer object serves the second wait: its list grows from one entry to two, and
        // no new timer appears.
        EXPECT_EQ(timer->intervals(), (QList<milliseconds>{c.wait, c.wait}));
    }
    EXPECT_EQ(m_timers.created(), std::size(cases));
}

TEST_F(ModelMonitoringLoop, ChangingTheIntervalWhileWaitingRefreshesAtOnceThenWaitsTheNewOne)
{
    const auto model = startModel(signedInReplies("a@example.com", 1), 30);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    model->startMonitoring();
    ASSERT_TRUE(waitForCount(finished, 1));
    // This makes sure the loop is really waiting, on 30 minutes, before the interval changes.
    ASSERT_EQ(m_timers.latest()->intervals(), QList<milliseconds>{minutes(30)});

    model->setRefreshIntervalMinutes(5);

    EXPECT_EQ(AppSettings::loadRefreshIntervalMinutes(), 5);
    // The change replaces the waiting timer with a second one, and nobody has to fire the first
    // for the refresh to start.
    EXPECT_EQ(m_timers.created(), 2);
    EXPECT_TRUE(model->isRefreshing());
    ASSERT_TRUE(waitForCount(finished, 2));
    EXPECT_EQ(m_timers.latest()->intervals(), QList<milliseconds>{minutes(5)});
}

TEST_F(ModelMonitoringLoop, ChangingTheIntervalDuringARefreshLetsItFinishAndRefreshesRightAfter)
{
    // The limits answer is held back so that the first refresh is still running when the interval
    // changes below.
    QJsonObject slow = signedInReplies("a@example.com", 1);
    QJsonObject slowLimits = slow["account/rateLimits/read"].toObject();
    slowLimits["delayMs"] = 1500;
    // toObject() returned a copy, so the changed reply has to be put back into the scenario.
    slow["account/rateLimits/read"] = slowLimits;
    const auto model = startModel(slow, 30);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    QList<std::optional<CodexDashboardSnapshot>> published;
    // The dashboard is copied at every finish, because the second refresh would otherwise hide
    // what the first one published.
    QObject::connect(model.get(), &AppModel::refreshFinished,
                     [&] { published.append(model->dashboard()); });
    model->startMonitoring();
    ASSERT_TRUE(model->isRefreshing());

    model->setRefreshIntervalMinutes(15);

    // No timer is fired in this test, so the second finish can only come from a refresh that
    // follows the first directly.
    ASSERT_TRUE(waitForCount(finished, 2));
    for (const auto& dashboard : published) {
        ASSERT_TRUE(dashboard);
        // A first refresh cut short by the change would leave an error or no limits here.
        EXPECT_FALSE(dashboard->accounts.value(0).errorMessage);
        EXPECT_TRUE(dashboard->accounts.value(0).limits);
    }
    EXPECT_FALSE(model->errorMessage());
    EXPECT_EQ(m_timers.created(), 2);
    EXPECT_EQ(m_timers.latest()->intervals(), QList<milliseconds>{minutes(15)});
}

} // namespace
