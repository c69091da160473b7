// `meterly refresh` and `meterly status --max-age`: with no Meterly running, the command reads by
// itself without a display or a session bus; with one running, that one reads and answers, so
// there is never a second reader.

#include "CliTestSupport.h"
#include "model/AppSettings.h"
#include "platform/InstanceSocket.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"

#include <QFile>

#include <algorithm>

namespace {

// Two accounts with opposite outcomes: Personal reads well with 30 % used, so 70 % is left, and
// Work fails with a message. A refresh of both therefore updates one account and still exits with
// 1.
class CliRefresh : public CliTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        ASSERT_TRUE(AppSettings::saveProfiles({
            {CodexAccountProfile::kDefaultId, "Personal", accountFolder("personal", 30)},
            {"W", "Work", accountFolder("work", 0, QStringLiteral("Sign in again."))},
        }));
    }

    // Reads the result from the store instead of the command's output. A missing dashboard,
    // account, limit or window gives -1, so the function can be polled before anything is stored.
    static qint64 remainingOf(const QString& id)
    {
        const auto dashboard = SharedSnapshotStore::loadDashboard();
        // Both branches have the same list type, so the conditional gives a temporary list, which
        // the range-for keeps alive for the whole loop.
        for (const CodexAccountSnapshot& account :
             dashboard ? dashboard->accounts : QList<CodexAccountSnapshot>()) {
            if (account.id == id && account.limits && !account.limits->windows.isEmpty())
                return remainingPercent(account.limits->windows.first());
        }
        return -1;
    }
};

TEST_F(CliRefresh, ReadsByItselfWithoutADisplayOrABus)
{
    const QList<std::pair<QString, QString>> bare{{"DBUS_SESSION_BUS_ADDRESS", ""}};
    const CliRun all = run({"refresh"}, bare);
    // One failed account is enough for exit code 1. The failure is part of the normal output, so
    // standard error stays empty.
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(all.out, "Personal: updated\nWork: failed: Codex app server: Sign in again.\n");
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(remainingOf(CodexAccountProfile::kDefaultId), 70);

    // Changes what the same folder answers: 90 % used, so 10 % left after the next read. The
    // account is then named in lower case, which must still find "Personal".
    accountFolder("personal", 90);
    const CliRun one = run({"refresh", "--account", "personal"}, bare);
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, "Personal: updated\n");
    EXPECT_EQ(remainingOf(CodexAccountProfile::kDefaultId), 10);
    // The failed account stays as the first read left it.
    const auto work = SharedSnapshotStore::loadDashboard()->accounts.value(1);
    EXPECT_EQ(work.errorMessage.value_or(""), "Codex app server: Sign in again.");

    // Every app server it started has ended.
    const auto runs = readFakeRecord(m_recordPath);
    EXPECT_TRUE(
        std::all_of(runs.cbegin(), runs.cend(), [](const FakeRun& r) { return r.hasEnded(); }));
}

TEST_F(CliRefresh, AsksTheRunningMeterlyToRead)
{
    auto app = start({}, environment({{"QT_QPA_PLATFORM", "offscreen"}}));
    ASSERT_TRUE(app->waitForStarted());
    // Its own first refresh is stored, and it listens.
    ASSERT_TRUE(waitUntil([] {
        // Both conditions are needed. The stored 70 % shows that the app's own first read is over,
        // and the socket file must be there before a command can hand its request to the app.
        return remainingOf(CodexAccountProfile::kDefaultId) == 70 &&
               QFile::exists(InstanceSocket::socketPath());
    }));

    // 45 % used shows up as 55 % left, but not before the second command: the first one asks for
    // Work alone.
    accountFolder("personal", 45);
    const CliRun refreshed = run({"refresh", "--account", "W"});
    EXPECT_EQ(refreshed.exitCode, 1);
    EXPECT_EQ(refreshed.out, "Work: failed: Codex app server: Sign in again.\n");
    const CliRun all = run({"refresh"});
    EXPECT_EQ(all.exitCode, 1);
    EXPECT_EQ(all.out, "Personal: updated\nWork: failed: Codex app server: Sign in again.\n");
    EXPECT_EQ(remainingOf(CodexAccountProfile::kDefaultId), 55);

    // Taken while the app still runs, since QProcess reports 0 once the process has ended.
    const qint64 appPid = app->processId();
    app->terminate();
    ASSERT_TRUE(app->waitForFinished(10000));
    // Only the app started app servers.
    const auto runs = readFakeRecord(m_recordPath);
    // With an empty record the loop below would check nothing and still pass.
    ASSERT_FALSE(runs.isEmpty());
    for (const FakeRun& r : runs)
        EXPECT_EQ(r.parentPid, appPid);
}

TEST_F(CliRefresh, StatusRefreshesFirstOnlyWhenTheStoreIsOlderThanAsked)
{
    const double now = Clock::system().now();
    // Ten minutes old with 95 % used, so "5%" in the output means the stored data was shown and
    // "70%" means the fake server was read.
    CodexDashboardSnapshot old{now - 600,
                               {accountOf(CodexAccountProfile::kDefaultId, "Personal",
                                          {windowOf("primary", 95, now + 600)})}};
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(old));

    // 600 seconds is within the 3600 allowed, so no app server may start.
    const CliRun fresh = run({"status", "--account", "Personal", "--max-age", "3600"});
    EXPECT_EQ(fresh.out.left(3), "5% ");
    EXPECT_TRUE(readFakeRecord(m_recordPath).isEmpty());

    // 600 seconds is more than the 60 allowed, so the read comes before the output. Work's failure
    // does not matter here, because Personal alone is asked for.
    const CliRun refreshed = run({"status", "--account", "Personal", "--max-age", "60"});
    EXPECT_EQ(refreshed.exitCode, 0);
    EXPECT_EQ(refreshed.out.left(4), "70% ");
}

} // namespace
