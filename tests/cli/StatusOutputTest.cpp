// `meterly status --follow` without a session bus, and `--output`, which a collector reads while
// it is rewritten: never half a file, readable by the collector, nothing left beside it.

#include "CliTestSupport.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

#include <sys/stat.h>

namespace {

class CliStatusOutput : public CliTest {
protected:
    // Takes the time anew on each call, so the snapshot is fresh and its window resets an hour
    // ahead, which the output words as "resets in 1 hr."
    static CodexDashboardSnapshot usedNow(qint64 usedPercent)
    {
        const double now = Clock::system().now();
        return {now, {accountOf("a", "Work", {windowOf("primary", usedPercent, now + 3600)})}};
    }
};

TEST_F(CliStatusOutput, FollowsTheStoreWithoutASessionBus)
{
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(40)));
    // The empty bus address leaves the command without a session bus, so the second line below has
    // to come from a change it notices in the store itself.
    auto follow = start({"status", "--follow"}, environment({{"DBUS_SESSION_BUS_ADDRESS", ""}}));
    ASSERT_TRUE(waitUntil([&] { return follow->canReadLine(); }));
    EXPECT_EQ(follow->readLine(), "60% left · Work · 5-hour, resets in 1 hr.\n");

    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(95)));
    ASSERT_TRUE(waitUntil([&] { return follow->canReadLine(); }));
    EXPECT_EQ(follow->readLine(), "5% left · Work · 5-hour, resets in 1 hr.\n");

    follow->terminate();
    ASSERT_TRUE(follow->waitForFinished(5000));
    // A normal exit is expected: the command has to end by itself on the terminate signal instead
    // of being killed by it.
    EXPECT_EQ(follow->exitCode(), 0);
}

TEST_F(CliStatusOutput, OutputIsReplacedWholeForAReaderThatNeverStops)
{
    QTemporaryDir textfiles;
    const QString path = textfiles.filePath("meterly.prom");
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(0)));
    auto follow =
        start({"status", "--format", "prometheus", "--follow", "--output", path}, environment());
    // The reader thread starts after the first file exists, so it races with replacements and not
    // with the first write.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));

    // The last family closes the text: a reader that sees it saw a whole file.
    std::atomic<bool> reading = true;
    std::atomic<int> reads = 0;
    std::atomic<int> partial = 0;
    std::thread reader([&] {
        while (reading) {
            QFile file(path);
            // An open that fails counts neither as a read nor as a partial file.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = file.readAll();
            ++reads;
            if (!text.endsWith("# TYPE meterly_usage_tokens gauge\n"))
                ++partial;
        }
    });
    for (qint64 used = 1; used <= 20; ++used) {
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(usedNow(used)));
        // The closing brace, the space and the line feed pin the whole sample value. For 10 % used
        // the text is "} 0.9\n", which the earlier "} 0.99\n" does not contain.
        const QByteArray ratio = "} " + QByteArray::number(double(100 - used) / 100) + '\n';
        // Waiting for each value before storing the next one makes the command rewrite the file
        // for each of the 20 steps while the reader is busy.
        EXPECT_TRUE(waitUntil([&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(ratio);
        })) << used;
    }
    reading = false;
    reader.join();
    // Guards the check after it: no partial file means little if the reader hardly ran.
    EXPECT_GT(reads, 20);
    EXPECT_EQ(partial, 0);

    follow->terminate();
    ASSERT_TRUE(follow->waitForFinished(5000));
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &written), 0);
    // The mask keeps the permission bits and drops the file type. Group and others need the read
    // bit so that a collector under another user can open the file.
    EXPECT_EQ(written.st_mode & 07777, 0644u);
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // found.
    EXPECT_EQ(
        QDir(textfiles.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"meterly.prom"});
}

} // namespace
