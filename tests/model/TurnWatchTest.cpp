// Reading an account again after a Codex turn: the inotify watch of its sessions against real
// folders written by another process, the debounce of a burst of writes, and the model reading
// that one account, following profile changes and logging once why an account is not watched.

#include "FakeScenario.h"
#include "FixedClock.h"
#include "ModelTestSupport.h"
#include "ScopedEnvironment.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "model/BurstDebounce.h"
#include "model/SessionWriteWatch.h"
#include "model/TurnWatcher.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Both ids are fixed so the accounts can be told apart in profiles built by different tests;
// foldersRead() tells them apart by folder instead.
const QString kIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");
// The reason a watch is expected to give when adding a folder fails with ENOSPC, which is how
// limitedAddWatch() fails.
const QString kLimitReason =
    QStringLiteral("the inotify watch limit is reached (fs.inotify.max_user_watches)");

// Runs `script` in /bin/sh in `folder`, as a Codex CLI writing its files would.
void runWriter(const QString& folder, const QString& script)
{
    // waitForFinished() blocks without running the event loop, so what the script causes stays
    // queued in the kernel until the test next waits through waitUntil(). The ASSERTs leave this
    // function only: after a failed script the calling test is marked failed but goes on.
    QProcess writer;
    writer.setWorkingDirectory(folder);
    writer.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(writer.waitForFinished(int(guardTime().count())));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
}

// Gives queued inotify events time to arrive where none is expected.
void settle()
{
    // The condition is never true, so this takes the full 300 ms, scaled, each time. A check that
    // something did not happen needs that, as there is no event to wait for.
    waitUntil([] { return false; }, scaledTime(300ms));
}

// The inotify instances this process holds open.
int inotifyInstances()
{
    // Reads the links in /proc/self/fd, where the kernel shows an inotify descriptor as
    // "anon_inode:inotify". The count covers the whole process, so tests compare it with a count
    // taken earlier instead of with a fixed number.
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Such a link leads to no real file, and QDir lists links like that only with the System
    // filter.
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        // readlink() adds no terminating zero. The zeroed buffer, filled up to one byte short of
        // its end, supplies it; a target longer than 63 bytes is cut and cannot equal the
        // 18-character name.
        char target[64] = {};
        const QByteArray path = QFile::encodeName(fds.filePath(fd));
        if (::readlink(path.constData(), target, sizeof target - 1) > 0 &&
            QByteArray(target) == "anon_inode:inotify")
            ++count;
    }
    return count;
}

// inotify_add_watch() that fails as a full watch table does after `allowed` watches.
SessionWriteWatch::AddWatch limitedAddWatch(int allowed, int* calls = nullptr)
{
    // The counter is shared, so copies of the returned function, such as the one passed from a
    // case table to a watch, use up one common allowance. `calls`, if given, must outlive the
    // function; it counts refused attempts as well.
    auto made = std::make_shared<int>(0);
    return [allowed, made, calls](int fd, const QByteArray& path, quint32 mask) {
        if (calls)
            ++*calls;
        // With `allowed` 4, calls 1 to 4 reach the real inotify_add_watch() and the fifth sets
        // ENOSPC and returns -1. With 0 the very first one fails.
        if (++*made > allowed) {
            errno = ENOSPC;
            return -1;
        }
        return SessionWriteWatch::systemAddWatch()(fd, path, mask);
    };
}

// Every message of the turn watcher's category while it lives.
class TurnLog {
public:
    // A Qt message handler is a plain function pointer and cannot carry an object, so the lines
    // are static. Only one TurnLog should live at a time, as a second would clear the lines of the
    // first. Create it before the object whose messages are wanted.
    TurnLog()
    {
        s_lines.clear();
        m_old = qInstallMessageHandler(&TurnLog::handle);
    }
    ~TurnLog() { qInstallMessageHandler(m_old); }
    const QStringList& lines() const { return s_lines; }

private:
    // Messages of other categories are dropped, not passed on to the previous handler, until the
    // destructor puts that one back.
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (QLatin1String(context.category) == QLatin1String("meterly.turns"))
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_old;
};

TEST(SessionWriteWatch, SeesWhatAnotherProcessWritesUnderSessionsOnly)
{
    const struct {
        const char* name;
        QStringList existing;
        QString writer;
        // The file a second write goes to, to show that new folders are watched too.
        QString writtenFile;
    } cases[] = {
        {"appended to an old rollout file",
         {"sessions/2026/12/14/rollout-a.jsonl"},
         "for i in 1 2 3; do echo '{}' >> sessions/2026/12/14/rollout-a.jsonl; done",
         "sessions/2026/12/14/rollout-a.jsonl"},
        {"a new date folder",
         {"sessions/2026/12/14/rollout-a.jsonl"},
         "mkdir -p sessions/2026/12/15 && echo '{}' > sessions/2026/12/15/rollout-b.jsonl",
         "sessions/2026/12/15/rollout-b.jsonl"},
        {"a new year",
         {"sessions/2026/12/31/rollout-a.jsonl"},
         "mkdir -p sessions/2027/01/01 && echo '{}' > sessions/2027/01/01/rollout-b.jsonl",
         "sessions/2027/01/01/rollout-b.jsonl"},
        {"sessions/ created late",
         {"auth.json"},
         "mkdir -p sessions/2026/12/15 && echo '{}' > sessions/2026/12/15/rollout-a.jsonl",
         "sessions/2026/12/15/rollout-a.jsonl"},
        {"what Meterly's own reads write, beside sessions/",
         {"sessions/2026/12/14/rollout-a.jsonl", "state_5.sqlite-wal"},
         "echo x >> state_5.sqlite-wal; echo x >> logs_2.sqlite-wal; mkdir -p .tmp tmp/arg0-linux;"
         ": > .tmp/plugins.sync.lock; echo id > installation_id; echo '' >> config.toml",
         {}},
        {"what Meterly's own reads write, in a fresh folder",
         {},
         "echo x >> state_5.sqlite-wal; mkdir -p .tmp/.staging skills/.system; echo id > "
         "installation_id",
         {}},
        {"a date folder without a file yet",
         {"sessions/2026/12/14/rollout-a.jsonl"},
         "mkdir -p sessions/2026/12/15",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        // Existing files are made before the watch starts, so creating them cannot count as a
        // write.
        for (const QString& file : c.existing) {
            QDir(home.path()).mkpath(QFileInfo(file).path());
            QFile(home.filePath(file)).open(QIODevice::WriteOnly);
        }
        SessionWriteWatch watch(home.path());
        QSignalSpy written(&watch, &SessionWriteWatch::sessionWritten);
        QSignalSpy failed(&watch, &SessionWriteWatch::failed);
        watch.start();

        runWriter(home.path(), c.writer);
        // An empty writtenFile marks a case in which no signal may come, so the full settling time
        // has to pass before the count means anything.
        if (c.writtenFile.isEmpty()) {
            settle();
            EXPECT_EQ(written.size(), 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return written.size() > 0; }));
            // Signals still on their way from the first write must arrive before `before` is
            // taken; a late one would otherwise pass for the answer to the second write.
            settle();
            const qsizetype before = written.size();
            runWriter(home.path(), "echo '{}' >> " + c.writtenFile);
            EXPECT_TRUE(waitUntil([&] { return written.size() > before; }));
        }
        EXPECT_EQ(failed.size(), 0);
    }
}

TEST(SessionWriteWatch, FailsOnceWithTheReasonWhenAFolderCannotBeWatched)
{
    QTemporaryDir root;
    const QString missing = root.filePath("missing");
    const QString loop = root.filePath("loop");
    // The two links point at each other, so resolving either one ends in ELOOP.
    QFile::link(root.filePath("loop-back"), loop);
    QFile::link(loop, root.filePath("loop-back"));
    const QString deep = root.filePath("deep");
    // The home, sessions, 2026, 12 and four days make eight folders, against the four watches the
    // case allows.
    for (const char* day : {"01", "02", "03", "04"})
        QDir(deep).mkpath(QStringLiteral("sessions/2026/12/") + day);
    const QString unreadable = root.filePath("unreadable");
    QDir().mkpath(unreadable);
    // With no permission bits left, adding a watch fails with EACCES, except for root, which the
    // loop skips.
    QFile::setPermissions(unreadable, QFileDevice::Permissions());

    const struct {
        const char* name;
        QString home;
        SessionWriteWatch::AddWatch addWatch;
        QString reason;
    } cases[] = {
        {"missing", missing, SessionWriteWatch::systemAddWatch(), "No such file or directory"},
        {"symbolic link loop", loop, SessionWriteWatch::systemAddWatch(),
         "Too many levels of symbolic links"},
        {"unreadable", unreadable, SessionWriteWatch::systemAddWatch(), "Permission denied"},
        {"more date folders than the watch limit", deep, limitedAddWatch(4), kLimitReason},
    };
    const int instancesBefore = inotifyInstances();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Permissions do not hold back root.
        if (c.home == unreadable && ::geteuid() == 0)
            continue;
        SessionWriteWatch watch(c.home, c.addWatch);
        QSignalSpy failed(&watch, &SessionWriteWatch::failed);
        watch.start();
        // The second start() must not report the failure again. There is no wait before the count,
        // so the signal has to be emitted from within start().
        watch.start();

        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.at(0).at(0).toString(), c.reason);
        // The watch object is still alive here, so an unchanged count means that failing itself
        // closed the inotify instance, not the destructor.
        EXPECT_EQ(inotifyInstances(), instancesBefore);
    }
    // The folder gets its permissions back before `root` goes out of scope and removes its
    // contents.
    QFile::setPermissions(unreadable,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(SessionWriteWatch, StopsForGoodWhenANewDateFolderExceedsTheWatchLimit)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("sessions/2026/12/14");
    int calls = 0;
    // The folder itself, sessions, 2026, 12 and 14.
    SessionWriteWatch watch(home.path(), limitedAddWatch(5, &calls));
    QSignalSpy written(&watch, &SessionWriteWatch::sessionWritten);
    QSignalSpy failed(&watch, &SessionWriteWatch::failed);
    const int instancesBefore = inotifyInstances();
    watch.start();
    ASSERT_EQ(failed.size(), 0);
    EXPECT_EQ(inotifyInstances(), instancesBefore + 1);

    // The five allowed watches are used up by start(), so the folder 15 would need a sixth, and
    // that one is refused.
    runWriter(home.path(),
              "mkdir -p sessions/2026/12/15 && echo '{}' > sessions/2026/12/15/rollout-a.jsonl");
    ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
    EXPECT_EQ(failed.at(0).at(0).toString(), kLimitReason);
    EXPECT_EQ(inotifyInstances(), instancesBefore);

    // One write goes to folder 14, which had a watch before the failure, and folder 16 would need
    // a new one. Neither a signal nor another attempt to add a watch may follow.
    const int callsAfterFailing = calls;
    runWriter(home.path(), "echo '{}' >> sessions/2026/12/14/rollout-b.jsonl; mkdir -p "
                           "sessions/2026/12/16");
    settle();
    EXPECT_EQ(written.size(), 0);
    EXPECT_EQ(failed.size(), 1);
    EXPECT_EQ(calls, callsAfterFailing);
}

TEST(BurstDebounce, IsDueAShortQuietAfterTheLastWriteAndAtLeastOnceInTheLongestWait)
{
    // Times are seconds after kTestNow. The expected wait is 3 s, cut to what is left of 20 s
    // since the first write of the burst: 17.5 leaves 2.5 s, 19 leaves 1 s, and 20.5 gives 0
    // instead of a negative wait.
    const struct {
        const char* name;
        QList<double> writesAt;
        QList<std::chrono::milliseconds> waits;
    } cases[] = {
        {"one write", {0}, {3s}},
        {"a short burst", {0, 1, 2.5}, {3s, 3s, 3s}},
        {"a turn that keeps writing",
         {0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 19, 20.5},
         {3s, 3s, 3s, 3s, 3s, 3s, 3s, 2500ms, 1s, 0s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FixedClock clock(kTestNow);
        auto timer = std::make_unique<ManualWaitTimer>();
        // The debounce takes ownership of the timer; this pointer stays usable only as long as
        // `debounce` lives.
        ManualWaitTimer* wait = timer.get();
        BurstDebounce debounce(clock, std::move(timer));
        QSignalSpy due(&debounce, &BurstDebounce::due);

        for (const double at : c.writesAt) {
            // advance() takes a step, not a point in time, so the offset is turned into the
            // difference from the current time.
            clock.advance(kTestNow + at - clock.now());
            debounce.noteWrite();
        }
        EXPECT_EQ(wait->intervals(), c.waits);
        EXPECT_EQ(due.size(), 0);
        wait->fire();
        EXPECT_EQ(due.size(), 1);

        // The next write starts a new burst.
        clock.advance(1);
        debounce.noteWrite();
        // In the longest case the clock is now 21.5 s past the first write. Had due() not ended
        // that burst, the wait here would be 0 instead of 3 s.
        EXPECT_EQ(wait->intervals().constLast(), 3s);
    }
}

TEST(TurnWatcher, UsesTheFolderTheCodexCliUses)
{
    TempConfigHome configHome;
    const QString home = QDir::homePath();
    const struct {
        const char* name;
        std::optional<QString> folder;
        // nullopt stands for a variable that is not set, "" for one set to nothing; both must lead
        // to ~/.codex. A folder in the profile wins over the variable, and its leading ~ becomes
        // the home folder.
        std::optional<QByteArray> codexHomeVariable;
        QString watched;
    } cases[] = {
        {"the default account", std::nullopt, std::nullopt, home + "/.codex"},
        {"the default account with CODEX_HOME", std::nullopt, "/srv/codex", "/srv/codex"},
        {"the default account with an empty CODEX_HOME", std::nullopt, "", home + "/.codex"},
        {"an account folder", "/srv/work", "/srv/codex", "/srv/work"},
        {"an account folder under home", "~/work", std::nullopt, home + "/work"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment codexHome("CODEX_HOME", c.codexHomeVariable);
        EXPECT_EQ(TurnWatcher::codexHomeOf({kIdA, "A", c.folder}), c.watched);
    }
}

// Sets up two accounts whose reads are answered by a fake Codex from scenario files. Timers come
// from m_timers and run out only when a test fires them, so a debounce stays pending as long as a
// test needs.
class TurnWatch : public FakeAppServerTest {
protected:
    // Accounts A and B with a session each from yesterday; A's 5-hour window is `usedA` used.
    std::unique_ptr<AppModel> startModel(qint64 usedA)
    {
        m_folderA = accountFolder("A", usedA);
        m_folderB = accountFolder("B", 5);
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles({{kIdA, "A", m_folderA}, {kIdB, "B", m_folderB}}));
        return std::make_unique<AppModel>(m_clock, m_timers.factory());
    }

    static QString accountFolder(const QString& name, qint64 used)
    {
        const QString path = QDir::homePath() + "/" + name;
        QDir(path).mkpath("sessions/2026/12/14");
        QFile(path + "/sessions/2026/12/14/rollout-old.jsonl").open(QIODevice::WriteOnly);
        writeScenarioForHome(path, {{"replies", signedInReplies(name + "@example.com", used)}});
        // Taken after mkpath(), because canonicalFilePath() is empty for a path that does not
        // exist. Tests compare this form with the CODEX_HOME of the runs and with the log text.
        return QFileInfo(path).canonicalFilePath();
    }

    // The account folders the reads so far were for, one per account read.
    QStringList foldersRead() const
    {
        QStringList read;
        for (const FakeRun& run : fakeRuns()) {
            // Runs that did not ask for the rate limits are left out, so that an account read
            // counts once whatever else was run for the account.
            if (run.paramsOf("account/rateLimits/read"))
                read.append(run.codexHome.value_or(QString()));
        }
        return read;
    }

    static void appendTurn(const QString& folder)
    {
        runWriter(folder, "mkdir -p sessions/2026/12/15 && for i in 1 2 3; do echo '{}' >> "
                          "sessions/2026/12/15/rollout-new.jsonl; done");
    }

    QString m_folderA;
    QString m_folderB;
};

TEST_F(TurnWatch, ATurnReadsThatAccountOnlyOnceTheBurstSettles)
{
    const auto model = startModel(10);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    model->startMonitoring();
    ASSERT_TRUE(waitForCount(finished, 1));
    // Only one timer exists after the first refresh. The debounce's timer is created on the first
    // write, which is why a count of 2 later shows that a turn was noticed.
    ASSERT_EQ(m_timers.created(), 1);
    const CodexAccountSnapshot accountB = model->dashboard()->accounts.value(1);
    // The fake's answer changes only after the first refresh, so a usage of 55 can come only from
    // a later read.
    writeScenarioForHome(m_folderA, {{"replies", signedInReplies("A@example.com", 55)}});

    appendTurn(m_folderA);
    ASSERT_TRUE(waitUntil([&] { return m_timers.created() == 2; }));
    settle();
    // The debounce is pending and nothing has fired it, so the writes alone must not have started
    // a read.
    EXPECT_EQ(finished.size(), 1);
    ManualWaitTimer* debounce = m_timers.latest();
    ASSERT_FALSE(debounce->intervals().isEmpty());
    EXPECT_EQ(debounce->intervals().constLast(), 3s);
    debounce->fire();
    ASSERT_TRUE(waitForCount(finished, 2));

    QStringList read = foldersRead();
    // The first refresh read A and B, and the turn added one read, that of A.
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read.constLast(), m_folderA);
    const auto& accounts = model->dashboard()->accounts;
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].limits->windows.value(0).usedPercent, 55);
    EXPECT_EQ(accounts[1], accountB);
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), model->dashboard());
}

TEST_F(TurnWatch, WatchesWhileMonitoringAndARemovedAccountTakesItsWatchesWithIt)
{
    const int instancesBefore = inotifyInstances();
    const auto model = startModel(10);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    // A one-off use of the model, such as reading once from the command line, watches nothing.
    EXPECT_EQ(inotifyInstances(), instancesBefore);

    model->startMonitoring();
    // Each watched account holds one inotify instance of its own, so dropping B below must lower
    // the count by one at once.
    EXPECT_EQ(inotifyInstances(), instancesBefore + 2);
    ASSERT_TRUE(waitForCount(finished, 1));
    model->setProfiles({model->profiles().value(0)});
    EXPECT_EQ(inotifyInstances(), instancesBefore + 1);

    appendTurn(m_folderB);
    settle();
    EXPECT_EQ(m_timers.created(), 1);
    // A's turn is still noticed, so the silence after B's turn comes from B's removal and not from
    // a watcher that stopped altogether.
    appendTurn(m_folderA);
    EXPECT_TRUE(waitUntil([&] { return m_timers.created() == 2; }));
}

TEST_F(TurnWatch, AnAccountThatCannotBeWatchedIsLoggedOnceAndLeftToTheRefreshInterval)
{
    const auto model = startModel(10);
    TurnLog log;
    // The watcher is built directly, on a model that is not monitoring, so that every watch can be
    // refused. With no monitoring there are no other timers or refreshes, and the zero checks at
    // the end speak for the watcher alone.
    TurnWatcher watcher(*model, m_clock, m_timers.factory(), limitedAddWatch(0));

    // One message per account, both logged while the watcher was being constructed.
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines().at(0),
              "Not watching the Codex folder of A (" + m_folderA +
                  ") for turns; it is read at every refresh interval only: " + kLimitReason);
    QList<CodexAccountProfile> renamed = model->profiles();
    // The folder stays the same, so the profile change must not log the same failure a second
    // time.
    renamed[1].name = "B renamed";
    model->setProfiles(renamed);
    appendTurn(m_folderA);
    settle();
    EXPECT_EQ(log.lines().size(), 2);
    EXPECT_EQ(m_timers.created(), 0);
    EXPECT_FALSE(model->isRefreshing());
}

} // namespace
