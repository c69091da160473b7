// The app storing dashboards and the widget's intents storing week offsets, as two processes
// writing the shared store a thousand times each at once: no read in between fails or goes
// back in time, and both last values are there at the end.

#include "FaultTestSupport.h"
#include "shared/SharedSnapshotStore.h"

#include <QProcess>

namespace {

constexpr int kWrites = 1000;

TEST(FaultsSharedStore, TwoProcessesWritingAtOnceLoseNothing)
{
    TempConfigHome home;
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard({0, {}}));

    QProcess dashboards;
    QProcess offsets;
    for (QProcess* writer : {&dashboards, &offsets})
        writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dashboards.start(QStringLiteral(METERLY_STORE_WRITER),
                     {QStringLiteral("dashboard"), QString::number(kWrites)});
    offsets.start(QStringLiteral(METERLY_STORE_WRITER),
                  {QStringLiteral("offset"), QString::number(kWrites)});
    ASSERT_TRUE(dashboards.waitForStarted());
    ASSERT_TRUE(offsets.waitForStarted());

    int reads = 0;
    double lastUpdate = 0;
    qint64 lastOffset = 0;
    const auto running = [](const QProcess& p) { return p.state() != QProcess::NotRunning; };
    const bool finished = waitUntil(
        [&] {
            const auto dashboard = SharedSnapshotStore::loadDashboard();
            const qint64 offset = SharedSnapshotStore::loadWeekOffset();
            ++reads;
            EXPECT_TRUE(dashboard) << "read " << reads;
            if (dashboard) {
                EXPECT_GE(dashboard->updatedAt, lastUpdate) << "an older dashboard came back";
                lastUpdate = dashboard->updatedAt;
            }
            EXPECT_LE(offset, lastOffset) << "an older week offset came back";
            lastOffset = offset;
            return !running(dashboards) && !running(offsets);
        },
        std::chrono::minutes(3));
    ASSERT_TRUE(finished) << "the writers did not finish";
    EXPECT_EQ(dashboards.exitCode(), 0);
    EXPECT_EQ(offsets.exitCode(), 0);
    EXPECT_GT(reads, 10);

    const auto dashboard = SharedSnapshotStore::loadDashboard();
    ASSERT_TRUE(dashboard);
    EXPECT_EQ(dashboard->updatedAt, kWrites);
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -kWrites);
}

} // namespace
