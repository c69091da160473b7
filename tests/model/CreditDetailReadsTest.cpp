// Background reads that leave out the reset credits' details, against the fake app server: what
// they ask, when a read asks for the details again, and that the dashboard, and so the panel,
// the widget and `meterly status`, show exactly what they showed after the full read.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"
#include "status/StatusFormats.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <cmath>

namespace {

// Drives refreshes through the fake app server and compares two things: the parameters of each
// rate-limit read and the dashboard that results. A test scripts the server's replies, starts a
// model, refreshes once to get a full read, changes something, and refreshes again.
// newLimitReads() hands over the reads since its previous call, so the calls must follow the
// refreshes in step. The model is expected to fill in omitted credit details from the earlier full
// read, and to ask for them again when they may be out of date.
const QString kId = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kLimitsRead = QStringLiteral("account/rateLimits/read");
const QJsonValue kFull = QJsonValue::Null;
const QJsonValue kLeftOut = QJsonObject{{"excludeResetCreditDetails", true}};

// Instants here count from a later reference date than Unix time, so the offset between the two is
// added. The test noon 732024000 becomes 1710331200. Fractions of a second are cut off.
qint64 unixSeconds(double instant)
{
    return qint64(instant + kReferenceDateUnixSeconds);
}

// Credits as the server lists them: one with a long title expiring `expiresIn` seconds after
// now, one that never expires, one redeemed, and more counted than listed. The reads judge expiry
// by the system's clock, so the test's clock stands at the same time.
QJsonObject resetCredits(double expiresIn, qint64 count = 3)
{
    const double now = Clock::system().now();
    return {{"availableCount", count},
            {"credits",
             QJsonArray{QJsonObject{{"id", "rc_spring"},
                                    {"status", "available"},
                                    {"expiresAt", unixSeconds(now + expiresIn)},
                                    {"title", "Full reset of the weekly and the 5-hour windows, "
                                              "granted for the spring release week"}},
                        QJsonObject{{"id", "rc_open"}, {"status", "available"}},
                        QJsonObject{{"id", "rc_used"}, {"status", "redeemed"}}}}};
}

class ModelCreditDetails : public FakeAppServerTest {
protected:
    // The order matters: the folder has to be known before setCredits() writes the scenario for
    // it, and the settings have to be saved before the model is built.
    std::unique_ptr<AppModel> startModel(const std::optional<QJsonObject>& credits)
    {
        // Moves the clock by the difference from wherever it stands. In the case loop an earlier
        // case may have put it an hour ahead, and the step is then negative.
        m_clock.advance(std::floor(Clock::system().now()) - m_clock.now());
        m_folder = QDir::homePath() + "/Work";
        QDir().mkpath(m_folder);
        setCredits(credits);
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles({{kId, "Work", m_folder}}));
        return std::make_unique<AppModel>(m_clock, m_timers.factory());
    }

    // Builds the scenario from scratch on each call, so extras from an earlier call are gone.
    // Without credits the key is left out of the reply altogether, which stands for a CLI that
    // does not report them.
    void setCredits(const std::optional<QJsonObject>& credits,
                    const QJsonObject& extra = QJsonObject())
    {
        QJsonObject replies = signedInReplies("a@example.com", 35);
        QJsonObject limits = replies.value(kLimitsRead).toObject();
        QJsonObject result = limits.value("result").toObject();
        if (credits)
            result.insert("rateLimitResetCredits", *credits);
        // QJsonObject values are copies, so each changed level has to be put back into the one
        // above it.
        limits.insert("result", result);
        replies.insert(kLimitsRead, limits);
        QJsonObject scenario = extra;
        scenario.insert("replies", replies);
        writeScenarioForHome(m_folder, scenario);
    }

    static void refreshAndWait(AppModel& model)
    {
        // The spy is attached before the refresh starts, so that the finishing signal cannot be
        // missed.
        QSignalSpy finished(&model, &AppModel::refreshFinished);
        model.refresh();
        ASSERT_TRUE(waitForCount(finished, 1));
    }

    // The params of the rate-limit reads started since the last call, in order.
    QList<QJsonValue> newLimitReads()
    {
        QList<QJsonValue> params;
        const QList<FakeRun> runs = fakeRuns();
        // Runs that did not ask for rate limits add nothing. One refresh can still yield two
        // entries, when a read without details is followed by a full one.
        for (const FakeRun& run : runs.mid(m_runsSeen)) {
            if (const auto read = run.paramsOf(kLimitsRead))
                params.append(*read);
        }
        // Marks these runs as consumed, so a second call without a refresh in between returns an
        // empty list. The record spans the whole test, including the several models of the case
        // loop.
        m_runsSeen = runs.size();
        return params;
    }

    QString m_folder;
    qsizetype m_runsSeen = 0;
};

// What `meterly status` prints of the dashboard in two formats, as seen when it was stored.
QByteArray statusOutput(const CodexDashboardSnapshot& dashboard)
{
    const auto calendar = currentCalendar();
    // The dashboard's own time serves as the current time, so ages and countdowns in the output do
    // not depend on when the test runs.
    const StatusReport report = makeStatusReport(dashboard, std::nullopt, dashboard.updatedAt, 5);
    const StatusContext context{dashboard.updatedAt, currentLocale(), *calendar};
    return formatStatus(report, StatusFormat::Text, context) +
           formatStatus(report, StatusFormat::Json, context);
}

// The dashboard as if read at the moments of `other`.
CodexDashboardSnapshot datedLike(CodexDashboardSnapshot dashboard,
                                 const CodexDashboardSnapshot& other)
{
    dashboard.updatedAt = other.updatedAt;
    // Accounts are paired by position. The other dashboard needs the same accounts in the same
    // order, with limits and usage wherever this one has them, because they are dereferenced
    // unchecked.
    for (qsizetype i = 0; i < dashboard.accounts.size(); ++i) {
        CodexAccountSnapshot& account = dashboard.accounts[i];
        if (account.limits)
            account.limits->fetchedAt = other.accounts.at(i).limits->fetchedAt;
        if (account.usage)
            account.usage->fetchedAt = other.accounts.at(i).usage->fetchedAt;
    }
    return dashboard;
}

// The dashboard as it reads, the moment of the read aside.
CodexDashboardSnapshot undated(CodexDashboardSnapshot dashboard)
{
    // Works on a copy, since the dashboard is taken by value. With the read times at 0, comparing
    // two results shows just the differences in content.
    dashboard.updatedAt = 0;
    for (CodexAccountSnapshot& account : dashboard.accounts) {
        if (account.limits)
            account.limits->fetchedAt = 0;
        if (account.usage)
            account.usage->fetchedAt = 0;
    }
    return dashboard;
}

TEST_F(ModelCreditDetails, ABackgroundReadLeavesTheDetailsOutAndShowsExactlyTheSame)
{
    // Ten days keeps the credit outside the reminder horizon, which would force a full read, as
    // the 48-hour case in the next test shows.
    const auto model = startModel(resetCredits(10 * 86400));
    refreshAndWait(*model);
    EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kFull});
    const CodexDashboardSnapshot full = *model->dashboard();
    // Three credits are listed, but the redeemed one is dropped.
    ASSERT_EQ(full.accounts.constFirst().limits->resetCredits.size(), 2);

    m_clock.advance(5 * 60);
    refreshAndWait(*model);
    EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kLeftOut});
    const CodexDashboardSnapshot light = *model->dashboard();
    EXPECT_EQ(undated(light), undated(full));
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), light);
    // The full dashboard is redated first, because the read times feed into the printed output and
    // would differ by the five minutes between the reads.
    EXPECT_EQ(statusOutput(light), statusOutput(datedLike(full, light)));
}

TEST_F(ModelCreditDetails, TheDetailsAreAskedForAgainWhenTheyMayHaveChanged)
{
    const QJsonObject laterCredits = resetCredits(10 * 86400);
    // Each case runs meanwhile between two refreshes, and secondReads lists the rate-limit reads
    // expected from the second. Two entries mean that the light read itself revealed the need for
    // a full one: it reports 4 credits where 3 were known.
    const struct {
        const char* name;
        std::optional<QJsonObject> credits;
        std::function<void(AppModel&)> meanwhile;
        QList<QJsonValue> secondReads;
    } cases[] = {
        {"an hour later", laterCredits, [this](AppModel&) { m_clock.advance(3600); }, {kFull}},
        {"with the panel open",
         laterCredits,
         [](AppModel& model) { model.setPanelOpen(true); },
         {kFull}},
        {"with a credit expiring within the reminder horizon",
         resetCredits(48 * 3600),
         [](AppModel&) {},
         {kFull}},
        {"from a CLI that reports no reset credits", std::nullopt, [](AppModel&) {}, {kFull}},
        {"when the count changed",
         laterCredits,
         [this](AppModel&) { setCredits(resetCredits(20 * 86400, 4)); },
         {kLeftOut, kFull}},
        {"after a light read failed",
         laterCredits,
         [&](AppModel& model) {
             // This case runs an extra refresh in which the rate-limit read returns an error. It
             // then consumes that light read and restores the good replies, so the loop's own
             // check sees only the read that follows the failure.
             QJsonObject failing = signedInReplies("a@example.com", 35);
             failing.insert(kLimitsRead, fake::errorMessage("Invalid request"));
             writeScenarioForHome(m_folder, {{"replies", failing}});
             refreshAndWait(model);
             EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kLeftOut});
             setCredits(laterCredits);
         },
         {kFull}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one config home, so a dashboard from the case before may already be
        // stored. A newly built model still begins with a full read.
        const auto model = startModel(c.credits);
        refreshAndWait(*model);
        EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kFull});
        c.meanwhile(*model);
        refreshAndWait(*model);
        EXPECT_EQ(newLimitReads(), c.secondReads);
        if (c.secondReads.size() == 2) {
            // The list of the full read that followed is shown.
            const CodexLimitSnapshot& limits = *model->dashboard()->accounts.constFirst().limits;
            EXPECT_EQ(limits.resetCreditCount, 4);
            // The new credit expires in 20 days and the old one in 10, so a limit of 19 days tells
            // the lists apart and leaves a day of slack for the time the test takes.
            EXPECT_GT(*limits.resetCredits.constFirst().expiresAt, m_clock.now() + 19 * 86400);
        }
    }
}

TEST_F(ModelCreditDetails, ASpentCreditIsFollowedByAFullRead)
{
    const auto model = startModel(resetCredits(10 * 86400));
    refreshAndWait(*model);
    EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kFull});
    // The server now reports one credit fewer and answers the reset with success.
    setCredits(resetCredits(10 * 86400, 2), {{"resetCreditOutcome", "reset"}});
    // Created after the first refresh has finished, so the signal it waits for belongs to the
    // refresh that follows the spent credit.
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    model->useResetCredit(kId);
    ASSERT_TRUE(waitForCount(finished, 1));
    // A single full read, with no light one before it: the model knows the details changed and
    // does not need the count to tell it.
    EXPECT_EQ(newLimitReads(), QList<QJsonValue>{kFull});
}

} // namespace
