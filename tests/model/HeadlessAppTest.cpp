// `meterly` itself, run headless as a script would: it refreshes against the fake app server,
// stores the dashboard, and quits cleanly on SIGTERM.

#include "FakeScenario.h"
#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ModelHeadlessApp, StoresARefreshedDashboardAndQuitsOnSigterm)
{
    TempConfigHome home;
    const QString folder = home.home() + "/.codex";
    QDir().mkpath(folder);
    const QString record = home.home() + "/record.jsonl";
    writeScenarioForHome(folder,
                         {{"replies", signedInReplies("a@example.com", 42)}, {"record", record}});
    ASSERT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The built-in profile reads the CLI's default folder, which the app passes on unchanged.
    environment.insert("CODEX_HOME", folder);
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(METERLY_EXECUTABLE, {});
    ASSERT_TRUE(app.waitForStarted());

    const bool stored = waitUntil([] {
        const auto dashboard = SharedSnapshotStore::loadDashboard();
        return dashboard && dashboard->accounts.value(0).limits;
    });
    // The refresh leaves no app server running behind it.
    const bool childrenEnded = waitUntil([&] {
        const auto runs = readFakeRecord(record);
        return runs.size() == 2 && std::all_of(runs.cbegin(), runs.cend(),
                                               [](const FakeRun& run) { return run.hasEnded(); });
    });
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(childrenEnded);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);

    const auto dashboard = SharedSnapshotStore::loadDashboard();
    const CodexAccountSnapshot& account = dashboard->accounts.value(0);
    EXPECT_EQ(account.id, CodexAccountProfile::kDefaultId);
    EXPECT_EQ(account.email, "a@example.com");
    EXPECT_EQ(account.limits->windows.value(0).usedPercent, 42);
    EXPECT_FALSE(account.errorMessage);
}

} // namespace
