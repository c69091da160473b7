// One refresh of all accounts against the fake app server: the merge with the previous
// dashboard, the model-level errors, the shared store and the widget reload.

#include "FakeScenario.h"
#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "client/CodexExecutableSearch.h"
#include "model/AccountRefreshOutcome.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "model/RefreshRequest.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

// Each test writes the fake's replies into account folders, saves the settings and only then
// builds the model. Several tests also store a dashboard first, which the model takes as its
// previous data.
class ModelRefresh : public FakeAppServerTest {
protected:
    // An account folder under the current home whose fake answers with `replies`.
    static CodexAccountProfile account(const QString& id, const QString& name,
                                       const QJsonObject& replies)
    {
        const QString folder = QDir::homePath() + "/" + name;
        QDir().mkpath(folder);
        writeScenarioForHome(folder, {{"replies", replies}});
        return {id, name, folder};
    }

    // The fake is saved as the executable here, so a test that needs another path must call
    // setCodexPath() on the model afterwards. Default timeouts apply unless a test passes its own.
    std::unique_ptr<AppModel> startModel(const QList<CodexAccountProfile>& profiles,
                                         ReadTimeouts timeouts = {})
    {
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles(profiles));
        return std::make_unique<AppModel>(m_clock, m_timers.factory(), timeouts);
    }

    // The spy is connected before refresh() is called, because a refresh can finish inside that
    // call, as it does when no executable is found. A spy made later would miss the signal and
    // wait in vain.
    static bool refreshAndWait(AppModel& model)
    {
        QSignalSpy finished(&model, &AppModel::refreshFinished);
        model.refresh();
        return waitForCount(finished, 1);
    }
};

TEST_F(ModelRefresh, AnAccountThatTimesOutKeepsItsOldDataAndShowsItsError)
{
    // B still has a reply for the remaining requests, but none for its limits and usage, so those
    // two reads run into the time-out.
    QJsonObject silent = signedInReplies("b@example.com", 5);
    silent.remove("account/rateLimits/read");
    silent.remove("account/usage/read");
    const auto a = account(kIdA, "A", signedInReplies("a@example.com", 42, 777));
    const auto b = account(kIdB, "B", silent);
    // B's earlier data differs from anything its fake sends, so finding it afterwards proves that
    // it was kept.
    const CodexAccountSnapshot previousB = accountWithData(kIdB, 70, 1);
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(
        {kTestNow - 600, {accountWithData(kIdA, 10, 1), previousB}}));
    // Long enough for the fake that answers; the message still names the real time-out.
    const auto quick = scaledTime(std::chrono::seconds(1));
    const auto model = startModel({a, b}, {quick, quick, quick});

    ASSERT_TRUE(refreshAndWait(*model));

    ASSERT_TRUE(model->dashboard());
    const auto& accounts = model->dashboard()->accounts;
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].id, kIdA);
    EXPECT_EQ(accounts[0].email, "a@example.com");
    ASSERT_TRUE(accounts[0].limits);
    EXPECT_EQ(accounts[0].limits->windows.value(0).usedPercent, 42);
    ASSERT_TRUE(accounts[0].usage);
    EXPECT_EQ(accounts[0].usage->dailyUsageBuckets.value(0).tokens, 777);
    EXPECT_FALSE(accounts[0].errorMessage);
    // B keeps its old email, limits and usage and gains only the error. Its name comes from the
    // profile.
    EXPECT_EQ(accounts[1],
              (CodexAccountSnapshot{kIdB, "B", previousB.email, previousB.limits, previousB.usage,
                                    "Codex did not respond within 10 seconds."}));
    // One account that could be read is enough to keep the model-level error empty. B's failure
    // shows on B alone.
    EXPECT_FALSE(model->errorMessage());
    EXPECT_FALSE(model->isRefreshing());
}

TEST_F(ModelRefresh, TheOnlyAccountFailingWithoutEarlierDataShowsOnlyItsError)
{
    // There is no stored dashboard in this test, so a failed read has no older data to fall back
    // on.
    QJsonObject signedOut = signedInReplies("a@example.com", 0);
    signedOut["account/rateLimits/read"] = fake::errorMessage("not signed in");
    const struct {
        const char* name;
        bool folderExists;
        QString expected;
    } cases[] = {
        {"signed out", true, "Codex app server: not signed in"},
        {"missing folder", false, "Account folder does not exist: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome caseHome;
        auto profile = account(kIdA, "A", signedOut);
        // account() always creates the folder, so the missing-folder case has to delete it again
        // before the model starts.
        if (!c.folderExists)
            QDir(*profile.codexHome).removeRecursively();
        const auto model = startModel({profile});

        ASSERT_TRUE(refreshAndWait(*model));

        // The message about a missing folder ends with its path, which is known only once the
        // case's home exists.
        const QString expected = c.expected + (c.folderExists ? QString() : *profile.codexHome);
        // Even a refresh in which everything failed is published and stored, with the current time
        // and an account that holds nothing but its error. No interval was saved, so the dashboard
        // carries the default one.
        const CodexDashboardSnapshot dashboard{
            kTestNow,
            {{kIdA, "A", std::nullopt, std::nullopt, std::nullopt, expected}},
            kDefaultRefreshIntervalMinutes};
        EXPECT_EQ(model->dashboard(), dashboard);
        EXPECT_EQ(SharedSnapshotStore::loadDashboard(), dashboard);
        // The model reports its own message when no account at all succeeded, next to the detailed
        // error on the account.
        EXPECT_EQ(model->errorMessage(), "No configured Codex account could be refreshed.");
    }
}

TEST_F(ModelRefresh, TheStoredDashboardIsThePublishedOneAndTheWidgetReloadsOnce)
{
    // Usage that cannot be read keeps the usage the account had, without an error: here as a
    // Codex CLI without the usage read (0.100.0) answers it.
    QJsonObject noUsage = signedInReplies("a@example.com", 42);
    noUsage["account/usage/read"] = fake::errorMessage(
        "Invalid request: unknown variant `account/usage/read`, expected one of `initialize`");
    const auto a = account(kIdA, "A", noUsage);
    // The old limits are at 10 % and the new ones at 42 %, so the checks below can tell a kept
    // value from a fresh one.
    const CodexAccountSnapshot previous = accountWithData(kIdA, 10, 2);
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard({kTestNow - 600, {previous}}));
    const auto model = startModel({a});
    // The listener must exist before the refresh, since a D-Bus signal is not kept for those who
    // subscribe later. Without a session bus it stays empty and the rest of the test still runs.
    std::optional<ReloadListener> reloads;
    if (ReloadListener::busAvailable())
        reloads.emplace();
    QSignalSpy refreshing(model.get(), &AppModel::isRefreshingChanged);
    QSignalSpy published(model.get(), &AppModel::dashboardChanged);

    ASSERT_TRUE(refreshAndWait(*model));

    ASSERT_TRUE(model->dashboard());
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), model->dashboard());
    EXPECT_EQ(model->dashboard()->updatedAt, kTestNow);
    const CodexAccountSnapshot& account = model->dashboard()->accounts.value(0);
    EXPECT_EQ(account.limits->windows.value(0).usedPercent, 42);
    // Limits and usage are merged separately: the limits are the new ones while the usage is still
    // the earlier one.
    EXPECT_EQ(account.usage, previous.usage);
    EXPECT_FALSE(account.errorMessage);
    EXPECT_FALSE(model->errorMessage());
    // One change when the refresh starts and one when it ends.
    EXPECT_EQ(refreshing.count(), 2);
    EXPECT_EQ(published.count(), 1);

    // The skip comes last because GTEST_SKIP leaves the test at once. All checks that need no bus
    // have run by then.
    if (!reloads)
        GTEST_SKIP() << "No session bus (DBUS_SESSION_BUS_ADDRESS unset): reload not checked";
    EXPECT_EQ(reloads->receivedKinds(), QStringList{TimelineReloadSignal::kMeterlyWidgetKind});
}

TEST_F(ModelRefresh, ASecondCallWhileOneRunsIsDropped)
{
    const auto model = startModel({account(kIdA, "A", signedInReplies("a@example.com", 1))});
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);

    model->refresh();
    // The event loop does not run between the two calls, so the first refresh cannot have ended
    // yet.
    model->refresh();

    ASSERT_TRUE(waitForCount(finished, 1));
    EXPECT_EQ(finished.count(), 1);
    // One account read and one usage read.
    EXPECT_EQ(fakeRuns().size(), 2);
}

TEST_F(ModelRefresh, AnAccountRemovedDuringARefreshDoesNotComeBack)
{
    const auto a = account(kIdA, "A", signedInReplies("a@example.com", 1));
    const auto b = account(kIdB, "B", signedInReplies("b@example.com", 2));
    const auto model = startModel({a, b});
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);

    model->refresh();
    // The removal happens after the refresh has taken both accounts on, so B's result must be left
    // out when the refresh ends. The stored dashboard is checked too, or B would return at the
    // next start.
    model->removeProfile(kIdB);
    ASSERT_TRUE(waitForCount(finished, 1));

    ASSERT_TRUE(model->dashboard());
    ASSERT_EQ(model->dashboard()->accounts.size(), 1);
    EXPECT_EQ(model->dashboard()->accounts[0].id, kIdA);
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), model->dashboard());
}

TEST_F(ModelRefresh, WithoutAnExecutableOnlyTheMessageChanges)
{
    // With PATH empty the search is left with the configured path and its fixed places.
    const ScopedEnvironment noSearchPath("PATH", "");
    // A real installation in one of those fixed places would be found and started instead, so the
    // test cannot run there.
    if (findCodexExecutable("/nonexistent/codex"))
        GTEST_SKIP() << "A Codex CLI is installed where the search always looks";
    const CodexDashboardSnapshot stored{kTestNow - 600, {accountWithData(kIdA, 10)}};
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(stored));
    const auto model = startModel({account(kIdA, "A", signedInReplies("a@example.com", 1))});
    // startModel() has saved the fake's path, which would work, so it is replaced before the
    // refresh.
    model->setCodexPath("/nonexistent/codex");
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);

    model->refresh();

    // Nothing is waited for: without an executable, the refresh has finished by the time refresh()
    // returns.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(model->errorMessage(), "Codex CLI not found. Set its path in Settings.");
    // The dashboard keeps its old time as well, kTestNow - 600, so the failed attempt does not
    // make it look newer.
    EXPECT_EQ(model->dashboard(), stored);
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), stored);
    EXPECT_EQ(model->codexPath(), "/nonexistent/codex");
}

TEST_F(ModelRefresh, AnExecutableFoundElsewhereBecomesTheConfiguredPath)
{
    const ScopedEnvironment noSearchPath("PATH", "");
    // This folder is searched even though PATH is empty, which is what lets the link be found.
    const QString found = QDir::homePath() + "/.local/bin/codex";
    QDir().mkpath(QDir::homePath() + "/.local/bin");
    ASSERT_TRUE(QFile::link(fakeCodexPath(), found));
    const auto model = startModel({account(kIdA, "A", signedInReplies("a@example.com", 1))});
    // The working path saved by startModel() has to go, or no search would be needed.
    model->setCodexPath(QString());

    ASSERT_TRUE(refreshAndWait(*model));

    // The path kept is the link itself, not the file it points to, and it is saved as well as set
    // in the model.
    EXPECT_EQ(model->codexPath(), found);
    EXPECT_EQ(AppSettings::loadExecutablePath(), found);
    EXPECT_EQ(model->dashboard()->accounts.value(0).email, "a@example.com");
}

TEST_F(ModelRefresh, AnAddedFolderIsReadAtOnceAndCannotBeAddedTwice)
{
    const auto a = account(kIdA, "A", signedInReplies("a@example.com", 1));
    // Only the folder and its scenario are wanted from account(). The profile it returns is
    // dropped, since the model must make its own with a new id.
    const QString folder =
        account(kIdB, ".codex-work", signedInReplies("w@example.com", 2)).codexHome.value();
    const auto model = startModel({a});
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);

    // The slash at the end must not survive: the profile is expected to hold the folder without
    // it.
    model->addAccountFolder(folder + "/");

    ASSERT_EQ(model->profiles().size(), 2);
    const CodexAccountProfile added = model->profiles().last();
    // An upper-case UUID without braces, in the same form as the ids at the top.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")
                    .match(added.id)
                    .hasMatch())
        << added.id.toStdString();
    // The name is made from the folder name: ".codex-work" loses its dot and gets a capital
    // letter.
    EXPECT_EQ(added.name, "Codex-work");
    EXPECT_EQ(added.codexHome, folder);
    EXPECT_EQ(AppSettings::loadProfiles(), model->profiles());
    EXPECT_TRUE(model->isRefreshing());
    ASSERT_TRUE(waitForCount(finished, 1));
    EXPECT_EQ(model->dashboard()->accounts.value(1).email, "w@example.com");

    const QString parent = QFileInfo(folder).path();
    // The same folder in three spellings. The test never creates "x", so the ".." has to be
    // resolved in the text of the path, not by looking it up on disk.
    for (const QString& again : {folder, parent + "/x/../.codex-work", parent + "//.codex-work"}) {
        SCOPED_TRACE(again.toStdString());
        model->addAccountFolder(again);
        EXPECT_EQ(model->errorMessage(), "That account folder is already configured.");
        EXPECT_EQ(model->profiles().size(), 2);
        // A refused folder must not start a refresh, unlike the one accepted above.
        EXPECT_FALSE(model->isRefreshing());
    }
}

TEST_F(ModelRefresh, AFolderWrittenWithATildeIsAlreadyConfigured)
{
    // The profile keeps the tilde as written, so the comparison has to expand it to the home
    // folder to notice that both are the same.
    const auto model = startModel({{kIdA, "Work", QStringLiteral("~/.codex-work")}});

    model->addAccountFolder(QDir::homePath() + "/.codex-work");

    EXPECT_EQ(model->errorMessage(), "That account folder is already configured.");
    EXPECT_EQ(model->profiles().size(), 1);
    EXPECT_FALSE(model->isRefreshing());
}

TEST(ModelRefreshMerge, EveryProfileGetsAnAccountWhateverItsOutcome)
{
    const CodexAccountProfile a{kIdA, "A", "/a"}, b{kIdB, "B", "/b"}, c{"C", "C", "/c"};
    const CodexAccountSnapshot freshA = accountWithData(kIdA, 5);
    const CodexAccountSnapshot oldB = accountWithData(kIdB, 50, 1);
    // A succeeded, B failed, and C has no outcome at all.
    const QHash<QString, AccountRefreshOutcome> outcomes = {
        {kIdA, {a, freshA}}, {kIdB, {b, unexpected(QStringLiteral("failed"))}}};
    // C has earlier data here on purpose: the expected result shows that only B, whose read
    // failed, gets its old data back, while C without an outcome gets none.
    const auto previous = accountsById(CodexDashboardSnapshot{0, {oldB, accountWithData("C", 9)}});

    // A is listed twice and appears twice in the result: the merge follows the profiles in their
    // order and does not remove duplicates.
    const auto merged = mergeRefreshOutcomes({a, b, c, a}, outcomes, previous, kTestNow);

    EXPECT_EQ(merged.updatedAt, kTestNow);
    EXPECT_EQ(merged.accounts,
              (QList<CodexAccountSnapshot>{
                  freshA,
                  {kIdB, "B", oldB.email, oldB.limits, oldB.usage, "failed"},
                  {"C", "C", std::nullopt, std::nullopt, std::nullopt, "Refresh did not complete"},
                  freshA}));
}

TEST_F(ModelRefresh, AlertsNobodyShowsStayDueForTheNextReadThatCan)
{
    // 95 % used calls for a low-remaining alert.
    const auto a = account(kIdA, "A", signedInReplies("a@example.com", 95));
    {
        // A model as the command line runs it: nothing listens for alerts.
        const auto headless = startModel({a});
        ASSERT_TRUE(refreshAndWait(*headless));
        // An alert counts as handled only if something could show it. Remembering it here would
        // keep it from the app that runs next.
        EXPECT_TRUE(AppSettings::loadAlertMemory().isEmpty());
    }
    const auto app = startModel({a});
    // The spy is the listener that the first model lacked, so the same 95 % now leads to one
    // signal.
    QSignalSpy alerts(app.get(), &AppModel::alertsDue);
    ASSERT_TRUE(refreshAndWait(*app));
    ASSERT_EQ(alerts.count(), 1);
    EXPECT_FALSE(alerts.first().first().value<QList<DesktopAlert>>().isEmpty());
}

TEST_F(ModelRefresh, ARequestWhileARefreshRunsIsAnsweredByANewOne)
{
    const auto a = account(kIdA, "A", signedInReplies("a@example.com", 10));
    const QJsonObject failing = fake::errorMessage("Sign in again.");
    // Every read of B fails, so the answer has to carry one success and one failure.
    const auto b = account(kIdB, "B",
                           {{"account/read", failing},
                            {"account/rateLimits/read", failing},
                            {"account/usage/read", failing}});
    const auto model = startModel({a, b});
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    model->refresh();

    std::optional<QList<AccountReadResult>> results;
    // No id means all accounts. The refresh started above is still running and does not count as
    // the answer, because it began before the request.
    requestRefresh(
        *model, std::nullopt, [&](const QList<AccountReadResult>& read) { results = read; },
        m_clock);
    ASSERT_TRUE(waitUntil([&] { return results.has_value(); }));
    // Its own refresh followed the one that ran: both accounts read twice.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(results->size(), 2);
    EXPECT_EQ(results->value(0), (AccountReadResult{kIdA, "A", std::nullopt}));
    EXPECT_EQ(results->value(1).name, "B");
    EXPECT_TRUE(results->value(1).error);
    // The results must survive being encoded and decoded, both with and without an error.
    EXPECT_EQ(decodeReadResults(encodeReadResults(*results)).value(), *results);

    std::optional<QList<AccountReadResult>> unknown;
    requestRefresh(
        *model, QStringLiteral("no-such-id"),
        [&](const QList<AccountReadResult>& read) { unknown = read; }, m_clock);
    // An unknown id is answered before requestRefresh() returns, with an entry that holds an
    // error, so the caller is not left waiting.
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->value(0).error);
}

} // namespace
