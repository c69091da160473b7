// One Meterly per user: in process through the real lock file and socket, and with the real
// `meterly` binary run as child processes on a temporary config and runtime folder.

#include "app/SingleInstance.h"
#include "platform/InstanceSocket.h"

#include "UiTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <signal.h>
#include <unistd.h>

namespace {

// Checks who gets the per-user lock and what the loser does, using two objects in one process,
// planted lock files and real child processes. The fixture points XDG_RUNTIME_DIR at a temporary
// folder, so lock and socket are apart from those of a Meterly in use, and children inherit that
// setting. The planted cases separate locks that may be taken over from those that count as held
// or are refused with an error.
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
        // A copy of this process's current environment, so it includes the runtime folder set in
        // SetUp(). That is what makes the started processes compete for the same lock.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Returns without waiting for the start. The caller owns the process, and destroying a
        // QProcess kills it if it is still running, so a failed test leaves none behind.
        process->start(METERLY_EXECUTABLE, {});
        return process;
    }

    QTemporaryDir m_runtime;
    // Declared after the folder it refers to, and therefore destroyed before that folder is
    // deleted.
    std::unique_ptr<ScopedEnvironment> m_runtimeEnvironment;
};

TEST_F(UiSingleInstance, ASecondInstanceAsksTheFirstToShowItself)
{
    SingleInstance first;
    SingleInstance second;
    ASSERT_EQ(first.acquire().value(), SingleInstance::Lock::Taken);
    EXPECT_EQ(second.acquire().value(), SingleInstance::Lock::HeldByRunningInstance);

    // The spy has to exist before the request is sent, or the signal could be missed.
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    EXPECT_TRUE(second.askRunningInstanceToShow());
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
}

void writeLock(const QByteArray& content, std::chrono::seconds age)
{
    QFile lock(InstanceSocket::lockPath());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(content);
    lock.close();
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-age.count());
    // Reopened just to set the time, after the content is written and closed, since a later write
    // would make the file look new again. ReadWrite keeps the content; WriteOnly would truncate
    // it.
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST_F(UiSingleInstance, ALockWithNoLiveOwnerIsTakenOver)
{
    using namespace std::chrono;
    // Age decides when the content names no owner: unreadable text is taken over after a day but
    // counts as held when just written. A lock whose owner is gone is taken over at once;
    // 999999999 is above the highest process id Linux hands out. One from another computer cannot
    // be checked that way, and here an hour is old enough.
    const struct {
        const char* name;
        QByteArray content;
        seconds age;
        SingleInstance::Lock expected;
    } cases[] = {
        {"garbage, a day old", "hello", hours(24), SingleInstance::Lock::Taken},
        {"empty, a day old", "", hours(24), SingleInstance::Lock::Taken},
        {"its owner gone", "999999999\nmeterly\n\n", seconds(0), SingleInstance::Lock::Taken},
        {"another computer's, an hour old", "1\nmeterly\nelsewhere.example\n", hours(1),
         SingleInstance::Lock::Taken},
        // Perhaps being written by a start this very moment.
        {"garbage, just written", "hel", seconds(0), SingleInstance::Lock::HeldByRunningInstance},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeLock(c.content, c.age);
        SingleInstance instance;
        const auto lock = instance.acquire();
        ASSERT_TRUE(lock) << lock.error().toStdString();
        EXPECT_EQ(lock.value(), c.expected);
        // Each case must start with nothing but the lock it plants itself.
        QFile::remove(InstanceSocket::lockPath());
    }
}

TEST_F(UiSingleInstance, ALockNoMeterlyHereCanAnswerIsRefusedWithItsName)
{
    const QString path = InstanceSocket::lockPath();
    const QString start = "Meterly could not take its lock file " + path + ": ";
    const struct {
        const char* name;
        std::function<void()> plant;
        QString error;
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); },
         start + "it is a folder. Remove it and start Meterly again."},
        {"a symbolic link", [&] { ASSERT_TRUE(QFile::link("/nonexistent", path)); },
         start + "it is a symbolic link. Remove it and start Meterly again."},
        {"another computer's, just written",
         [] { writeLock("1\nmeterly\nelsewhere.example\n", std::chrono::seconds(0)); },
         start + "Meterly on the computer elsewhere.example holds it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant();
        SingleInstance instance;
        const auto lock = instance.acquire();
        ASSERT_FALSE(lock);
        EXPECT_EQ(lock.error(), c.error);
        // The first call clears the planted folder, the second a file or the link itself. Both are
        // needed, as the cases leave different things at the same path.
        QDir(path).removeRecursively();
        QFile::remove(path);
    }
}

TEST_F(UiSingleInstance, ARuntimeFolderOfAnotherUserIsRefusedWithWhatToDo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir temp;
    ASSERT_TRUE(QDir().mkpath(temp.filePath("runtime-root")));
    ASSERT_EQ(::chown(QFile::encodeName(temp.filePath("runtime-root")).constData(), 65534, 65534),
              0);
    // With no runtime folder set and TMPDIR on the temporary folder, acquire() falls back to the
    // folder that was just given to another owner.
    ScopedEnvironment noRuntime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnvironment tmp("TMPDIR", temp.path().toLocal8Bit());

    SingleInstance instance;
    const auto lock = instance.acquire();
    ASSERT_FALSE(lock);
    EXPECT_TRUE(lock.error().startsWith("Meterly needs a private runtime folder"))
        << lock.error().toStdString();
    EXPECT_TRUE(lock.error().contains("XDG_RUNTIME_DIR"));
    // A refusal must not end in a lock file directly under the root of the file system, where root
    // could write one.
    EXPECT_FALSE(QFile::exists("/meterly-" + QFileInfo(InstanceSocket::lockPath()).fileName()));
}

TEST_F(UiSingleInstance, TheSecondMeterlyHandsOverAndExitsAndACrashedOneIsReplaced)
{
    auto first = startMeterly();
    ASSERT_TRUE(first->waitForStarted());
    // A started process is not yet a listening one. Without this wait the second start could come
    // before there is a socket to ask.
    ASSERT_TRUE(waitUntil([] { return QFile::exists(InstanceSocket::socketPath()); }));

    auto second = startMeterly();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // A crash leaves the lock and the socket behind; the next start takes both over.
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(5000));
    // SIGKILL cannot be caught, so the first process had no chance to clean up. The leftover lock
    // is the precondition for what follows.
    ASSERT_TRUE(QFile::exists(InstanceSocket::lockPath()));

    auto third = startMeterly();
    ASSERT_TRUE(third->waitForStarted());
    // Waits the full two seconds on success: the third process must stay running instead of
    // handing over to the dead one.
    EXPECT_FALSE(third->waitForFinished(2000));
    auto fourth = startMeterly();
    ASSERT_TRUE(fourth->waitForFinished(10000));
    // A clean exit of the fourth shows that the third not only runs but answers on the socket it
    // took over.
    EXPECT_EQ(fourth->exitCode(), 0);

    // Sends SIGTERM, which the application can handle, so unlike after the kill above it ends with
    // code 0 and removes its lock.
    third->terminate();
    ASSERT_TRUE(third->waitForFinished(10000));
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_FALSE(QFile::exists(InstanceSocket::lockPath()));
}

} // namespace
