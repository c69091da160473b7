// One Meterly per user: in process through the real lock file and socket, and with the real
// `meterly` binary run as child processes on a temporary config and runtime folder.

#include "SingleInstance.h"

#include "UiTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <signal.h>

namespace {

class UiSingleInstance : public UiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_runtimeEnvironment =
            std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // No Codex: the apps started here never run one.
        seedCodexPath(m_home.home() + "/no-such-codex");
    }

    std::unique_ptr<QProcess> startMeterly()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(METERLY_EXECUTABLE, {});
        return process;
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<ScopedEnvironment> m_runtimeEnvironment;
};

TEST_F(UiSingleInstance, ASecondInstanceAsksTheFirstToShowItself)
{
    SingleInstance first;
    SingleInstance second;
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(second.acquire());

    QSignalSpy shown(&first, &SingleInstance::showRequested);
    EXPECT_TRUE(second.askRunningInstanceToShow());
    EXPECT_TRUE(shown.wait(5000));
}

TEST_F(UiSingleInstance, TheSecondMeterlyHandsOverAndExitsAndACrashedOneIsReplaced)
{
    auto first = startMeterly();
    ASSERT_TRUE(first->waitForStarted());
    ASSERT_TRUE(waitUntil([] { return QFile::exists(SingleInstance::serverName()); }));

    auto second = startMeterly();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // A crash leaves the lock and the socket behind; the next start takes both over.
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(SingleInstance::lockPath()));

    auto third = startMeterly();
    ASSERT_TRUE(third->waitForStarted());
    EXPECT_FALSE(third->waitForFinished(2000));
    auto fourth = startMeterly();
    ASSERT_TRUE(fourth->waitForFinished(10000));
    EXPECT_EQ(fourth->exitCode(), 0);

    third->terminate();
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(SingleInstance::lockPath()));
}

} // namespace
