/*
 * Checks that snapshots and the week offset survive a save and a load through real settings files.
 * A load takes the dashboard key first, then the legacy limits key, and otherwise gives nothing.
 * When the container file cannot be used, saving and loading move to the program's own file. Tests
 * reach behind the store by writing raw values or by blocking paths on disk.
 */
#include "shared/SharedSnapshotStore.h"
#include "SnapshotSamples.h"
#include "TempConfigHome.h"
#include "shared/SnapshotJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSettings>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own m_home.
class SharedSnapshotStoreTest : public ::testing::Test {
protected:
    QString containerPath() const
    {
        return m_home.settingsPath(SharedSnapshotStore::groupIdentifier());
    }

    // Stores a value without the store's own checks, which is how bad and legacy content gets in.
    // The QSettings object writes to disk when it goes out of scope, so the value is in the file
    // once this returns.
    void writeRaw(const QString& key, const QVariant& value, const QString& path = {})
    {
        QSettings file(path.isEmpty() ? containerPath() : path, QSettings::IniFormat);
        file.setValue(key, value);
    }

    TempConfigHome m_home;
};

// A bare limits record with no dashboard or account around it.
const QByteArray kLegacyLimits =
    QJsonDocument(toJson(sampleLimits())).toJson(QJsonDocument::Compact);

// The owner/group/other permission bits, as ls shows them.
int modeOf(const QString& path)
{
    // A failed call gives -1, which equals no real mode, so a missing file fails the comparison.
    // The mask drops the file type bits.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace

TEST_F(SharedSnapshotStoreTest, NothingStoredLoadsNothing)
{
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), std::nullopt);
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), 0);
}

// The file is readable and writable by its owner alone, and its folder can be entered by its owner
// alone.
TEST_F(SharedSnapshotStoreTest, SavedDashboardLoadsEqualAndFilesArePrivate)
{
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(sampleDashboard()).hasValue());
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), sampleDashboard());
    EXPECT_EQ(modeOf(containerPath()), 0600);
    EXPECT_EQ(modeOf(QFileInfo(containerPath()).path()), 0700);
}

// The lone record is wrapped in one account with a fixed id and name, and the dashboard takes its
// time from when the limits were fetched.
TEST_F(SharedSnapshotStoreTest, LegacyLimitsAloneBecomeTheDefaultAccount)
{
    writeRaw(SharedSnapshotStore::kLegacyLimitsKey, kLegacyLimits);
    const auto dashboard = SharedSnapshotStore::loadDashboard();
    ASSERT_TRUE(dashboard.has_value());
    EXPECT_EQ(dashboard->updatedAt, sampleLimits().fetchedAt);
    const CodexAccountSnapshot expected{QStringLiteral("default"),
                                        QStringLiteral("Default"),
                                        std::nullopt,
                                        sampleLimits(),
                                        std::nullopt,
                                        std::nullopt};
    EXPECT_EQ(dashboard->accounts, QList<CodexAccountSnapshot>{expected});
}

TEST_F(SharedSnapshotStoreTest, CurrentKeyWinsOverLegacyUnlessCorrupt)
{
    writeRaw(SharedSnapshotStore::kLegacyLimitsKey, kLegacyLimits);
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(sampleDashboard()).hasValue());
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), sampleDashboard());

    // JSON cut off in the middle cannot be decoded, so the load moves on to the legacy key instead
    // of giving up.
    writeRaw(SharedSnapshotStore::kDashboardKey, QByteArray("{\"updatedAt\":"));
    const auto dashboard = SharedSnapshotStore::loadDashboard();
    ASSERT_TRUE(dashboard.has_value());
    // value(0) gives an empty account when the list is empty, so a wrong result fails the check
    // instead of stopping the program.
    EXPECT_EQ(dashboard->accounts.value(0).id, QStringLiteral("default"));
    EXPECT_EQ(dashboard->accounts.value(0).limits, sampleLimits());

    writeRaw(SharedSnapshotStore::kLegacyLimitsKey, QByteArray("garbage"));
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), std::nullopt);
}

TEST_F(SharedSnapshotStoreTest, WeekOffsetIsNeverPositive)
{
    writeRaw(SharedSnapshotStore::kWeekOffsetKey, 3);
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), 0);
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(2));
    // Reads the file directly: loading also limits the offset to 0, so it would hide a stored 2.
    EXPECT_EQ(QSettings(containerPath(), QSettings::IniFormat)
                  .value(SharedSnapshotStore::kWeekOffsetKey)
                  .toLongLong(),
              0);
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-4));
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -4);
    // Text that is no number counts as the current week.
    writeRaw(SharedSnapshotStore::kWeekOffsetKey, QStringLiteral("soon"));
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), 0);
}

TEST_F(SharedSnapshotStoreTest, RefusedContainerFallsBackToTheProgramsOwnFile)
{
    // A folder where the container file should be: it can be neither read nor written, even
    // by root.
    ASSERT_TRUE(QDir().mkpath(containerPath()));

    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(sampleDashboard()).hasValue());
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-2));
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), sampleDashboard());
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -2);
    // The file named after the application exists, which shows where the two saves went.
    EXPECT_TRUE(QFileInfo::exists(m_home.settingsPath(QCoreApplication::applicationName())));
}

TEST_F(SharedSnapshotStoreTest, UnmakeableFolderLeavesTheProgramWorking)
{
    // A file where the settings folder should be: neither the container nor the program's own
    // file can be made, so nothing is stored, the caller hears so, and every call is harmless.
    QDir().mkpath(m_home.configHome());
    // The parent folder must exist before this file can be created, hence the mkpath call above.
    QFile blocker(m_home.configHome() + QStringLiteral("/Meterly"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const auto saved = SharedSnapshotStore::saveDashboard(sampleDashboard());
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().startsWith("Could not save ")) << saved.error().toStdString();
    EXPECT_FALSE(SharedSnapshotStore::saveWeekOffset(-1));
    // Loads give the same results as with an empty store.
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), std::nullopt);
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), 0);
}
