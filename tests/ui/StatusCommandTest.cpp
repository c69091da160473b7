// `meterly status`, `--help` and `--version` run as a bar or a script runs them: the real binary
// without a display, beside a running Meterly, and following the real session bus.

#include "UiTestSupport.h"
#include "app/SingleInstance.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"

#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

class UiStatusCommand : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_runtimeEnvironment =
            std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }

    // Neither a display nor a platform plug-in to ask for.
    std::unique_ptr<QProcess> start(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        process->setProcessEnvironment(environment);
        process->start(METERLY_EXECUTABLE, arguments);
        return process;
    }

    struct Run {
        int exitCode = -1;
        QString out;
        QString err;
    };
    Run run(const QStringList& arguments)
    {
        auto process = start(arguments);
        if (!process->waitForFinished(10000) || process->exitStatus() != QProcess::NormalExit)
            return {};
        return {process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
                QString::fromUtf8(process->readAllStandardError())};
    }

    static CodexDashboardSnapshot usedNow(qint64 usedPercent)
    {
        return {Clock::system().now(),
                {accountWithWindows("a", {limitWindow("Weekly", usedPercent)})}};
    }

    static QJsonObject readLine(QProcess& process)
    {
        if (!waitUntil([&] { return process.canReadLine(); }))
            return {};
        return QJsonDocument::fromJson(process.readLine()).object();
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<ScopedEnvironment> m_runtimeEnvironment;
};

TEST_F(UiStatusCommand, AnswersWithoutADisplay)
{
    const Run help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: meterly [COMMAND] [OPTIONS]\n"))
        << help.out.toStdString();
    EXPECT_EQ(help.err, "");

    const Run version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("meterly ")) << version.out.toStdString();

    // Nothing stored yet: still a line a bar can show.
    const Run empty = run({"status"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "—\n");
    EXPECT_EQ(empty.err, "");

    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(70)));
    const Run stored = run({"status", "--format=waybar"});
    EXPECT_EQ(stored.exitCode, 0);
    EXPECT_EQ(QJsonDocument::fromJson(stored.out.toUtf8())["text"].toString(), "30% left");
}

TEST_F(UiStatusCommand, NeverWakesARunningMeterly)
{
    // This process plays the running app: it holds the lock and listens.
    SingleInstance running;
    ASSERT_TRUE(running.acquire());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(10)));

    const Run status = run({"status"});
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(status.out, "90% left · a · Weekly\n");
    // A wake-up would come on a connection of its own, after nothing the test can wait for.
    EXPECT_FALSE(shown.wait(int(scaledTime(std::chrono::milliseconds(500)).count())));
}

TEST_F(UiStatusCommand, FollowPrintsOnEachReloadSignalAndEndsCleanly)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(40)));
    auto follow = start({"status", "--follow", "--format", "waybar"});
    EXPECT_EQ(readLine(*follow)["text"].toString(), "60% left");

    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(95)));
    // The follower may still be connecting to the bus: ask until it answers.
    ASSERT_TRUE(waitUntil([&] {
        TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
        return follow->waitForReadyRead(200);
    }));
    const QJsonObject changed = readLine(*follow);
    EXPECT_EQ(changed["text"].toString(), "5% left");
    EXPECT_EQ(changed["class"].toString(), "critical");

    // The same status again writes nothing. The follower answers the signal whenever it comes,
    // so no later change can mark the end of the wait.
    TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
    EXPECT_FALSE(follow->waitForReadyRead(int(scaledTime(std::chrono::milliseconds(500)).count())));

    follow->terminate();
    ASSERT_TRUE(follow->waitForFinished(5000));
    EXPECT_EQ(follow->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(follow->exitCode(), 0);

    // A bar that goes away closes the pipe; the follower ends without waiting for a change.
    QProcess bar;
    // The fixture hides PATH.
    bar.start("/bin/bash",
              {"-c", "\"$0\" status --follow | /usr/bin/head -n 1; exit ${PIPESTATUS[0]}",
               METERLY_EXECUTABLE});
    ASSERT_TRUE(bar.waitForFinished(10000));
    EXPECT_EQ(bar.readAllStandardOutput(), "5% left · a · Weekly\n");
    EXPECT_EQ(bar.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bar.exitCode(), 0);
}

} // namespace
