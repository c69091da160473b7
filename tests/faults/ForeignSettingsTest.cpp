// Settings folders and files that are not the user's own, or not private, as a hostile account on
// the same machine or a careless restore leaves them: nothing planted there is run, modes never
// change through a symbolic link, oversized files are not read, and what killed saves left goes.

#include "FaultTestSupport.h"
#include "model/AppSettings.h"
#include "shared/SettingsFile.h"
#include "shared/SharedSnapshotStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <unistd.h>
#include <utime.h>

namespace {

// Each test builds its own temporary config home, shapes owners, modes, links or leftover files in
// it with plain Qt and POSIX calls, and then asks the settings code or the shared store what it
// makes of them. Everything passes through the disk, so what is checked is the value loaded back,
// the reported error, or the modes and files that remain. The first test also starts the real
// program, which inherits the test's environment and so meets the same folder.
constexpr uid_t kNobody = 65534;

// Returns void because the ASSERT macros leave only the function they stand in: after a failure
// the test is marked failed but its caller goes on. The file is closed when the helper returns, so
// callers can change its owner, mode or times straight afterwards.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The "private" case below loads this path back, which shows that the key is the right one and
// that a refusal elsewhere is not just a misspelt key. Only loading is checked, so no program has
// to exist there.
const QByteArray kPlantedSettings = "[General]\ncodex-executable-path=/tmp/planted-codex\n";

TEST(FaultsForeignSettings, AFolderOfAnotherUserIsRefusedWithItsName)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder to another user";
    TempConfigHome home;
    const QString folder = meterlyConfigFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(home.settingsPath(QStringLiteral("Meterly")), kPlantedSettings);
    ASSERT_EQ(::chown(QFile::encodeName(home.settingsPath(QStringLiteral("Meterly"))).constData(),
                      kNobody, kNobody),
              0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
    // Open to everyone, so that the refusal must come from the owner and not from a folder that
    // cannot be entered or written. The odd mode also shows later whether a refused save touched
    // the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    // One text serves three checks: alone, after "Could not save" and the path, and with a line
    // break on the command line's standard error.
    const QString expected =
        "Meterly's settings folder " + folder +
        " belongs to another user, so Meterly will not use it. Remove it, or set "
        "XDG_CONFIG_HOME to a folder that only you own.";
    EXPECT_EQ(settingsFolderProblem(), expected);
    EXPECT_EQ(AppSettings::loadExecutablePath(), std::nullopt);
    const auto saved = AppSettings::saveRefreshIntervalMinutes(15);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(),
              "Could not save " + home.settingsPath(QStringLiteral("Meterly")) + ": " + expected);
    EXPECT_EQ(permissionBits(folder), 0777) << "Meterly changed another user's folder";

    // The command line says so instead of showing nothing or running what the folder names.
    for (const QStringList& arguments : {QStringList{"status"}, QStringList{"refresh"}}) {
        QProcess meterly;
        meterly.start(QStringLiteral(METERLY_EXECUTABLE), arguments);
        ASSERT_TRUE(meterly.waitForFinished(30000));
        EXPECT_EQ(meterly.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(meterly.readAllStandardError()), expected + "\n");
    }
}

TEST(FaultsForeignSettings, ACodexPathOthersCouldHaveWrittenIsNotRun)
{
    // Only write access for group or others costs the path its trust; read access does not, so
    // 0755 with 0644 is kept. The folder counts as much as the file, since whoever can write to a
    // folder can replace the files in it.
    const struct {
        const char* name;
        int folderMode;
        int fileMode;
        bool trusted;
    } cases[] = {
        {"private", 0700, 0600, true},
        {"file writable by all", 0700, 0666, false},
        {"folder writable by the group", 0770, 0600, false},
        {"readable by all, written only by the user", 0755, 0644, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome home;
        const QString path = home.settingsPath(QStringLiteral("Meterly"));
        ASSERT_TRUE(QDir().mkpath(meterlyConfigFolder()));
        writeFile(path, kPlantedSettings);
        // Modes are set outright because those of newly made files and folders depend on the umask
        // of whoever runs the tests.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(meterlyConfigFolder()).constData(), c.folderMode), 0);

        const std::optional<QString> kept =
            c.trusted ? std::optional(QStringLiteral("/tmp/planted-codex")) : std::nullopt;

        EXPECT_EQ(AppSettings::loadExecutablePath(), kept);
        // An untrusted path is gone for good: no later save makes it look like the user's.
        ASSERT_TRUE(AppSettings::saveRefreshIntervalMinutes(15));
        // The save tightens both modes, for example 0770 to 0700 and 0666 to 0600. From then on
        // the file looks private, so a planted path still in it would be believed by the second
        // load.
        EXPECT_EQ(permissionBits(meterlyConfigFolder()), 0700);
        EXPECT_EQ(permissionBits(path), 0600);
        EXPECT_EQ(AppSettings::loadExecutablePath(), kept);
    }
}

TEST(FaultsForeignSettings, ModesNeverChangeThroughASymbolicLink)
{
    TempConfigHome home;
    const QString target = home.home() + QStringLiteral("/dotfiles/Meterly");
    ASSERT_TRUE(QDir().mkpath(target));
    // A save tightens a real settings folder to 0700, so the target starts at 0755, where such a
    // change would show.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    // Only the parent is made here: QFile::link fails when something already stands at the link's
    // own name.
    ASSERT_TRUE(QDir().mkpath(home.configHome()));
    ASSERT_TRUE(QFile::link(target, meterlyConfigFolder()));

    ASSERT_TRUE(AppSettings::saveRefreshIntervalMinutes(15));

    EXPECT_EQ(AppSettings::loadRefreshIntervalMinutes(), 15);
    EXPECT_EQ(permissionBits(target), 0755);
}

TEST(FaultsForeignSettings, AnOversizedStoreIsNotRead)
{
    TempConfigHome home;
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard({100, {}}));
    const QString store = home.settingsPath(SharedSnapshotStore::groupIdentifier());
    writeFile(store, "[General]\ncodex-dashboard-snapshot-v2=" +
                         QByteArray(kMostSettingsFileBytes + 1, 'x') + "\n");

    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), std::nullopt);
}

TEST(FaultsForeignSettings, TheNewerOfTheStoreAndItsStandInIsRead)
{
    TempConfigHome home;
    const CodexDashboardSnapshot older{100, {}};
    const CodexDashboardSnapshot newer{200, {}};
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(older));
    // A store that cannot be written: the program's own file takes the dashboard.
    const QString store = home.settingsPath(SharedSnapshotStore::groupIdentifier());
    // A folder standing at the lock's name keeps the lock file from being made there, even for
    // root, whom file modes would not stop.
    ASSERT_TRUE(QDir().mkpath(store + ".lock"));

    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(newer));

    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), newer);
    ASSERT_TRUE(QDir().rmdir(store + ".lock"));
    const CodexDashboardSnapshot newest{300, {}};
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(newest));
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), newest);
}

TEST(FaultsForeignSettings, ScratchCopiesOfKilledSavesGoOnceTheyAreOld)
{
    TempConfigHome home;
    ASSERT_TRUE(AppSettings::saveRefreshIntervalMinutes(5));
    const QString path = home.settingsPath(QStringLiteral("Meterly"));
    // Both names are the settings path plus a dot and six characters, so age is all that tells the
    // two copies apart.
    const QString old = path + QStringLiteral(".k1Ll3d");
    const QString recent = path + QStringLiteral(".r3C3nt");
    writeFile(old, "email=a@example.com\n");
    writeFile(recent, "email=b@example.com\n");
    const qint64 twoMinutesAgo = QDateTime::currentSecsSinceEpoch() - 120;
    const struct utimbuf times {
        twoMinutesAgo, twoMinutesAgo
    };
    // Set after the writing, which would make the file's time current again. One copy is now 120
    // seconds old and the other new, so the age limit lies between them.
    ASSERT_EQ(::utime(QFile::encodeName(old).constData(), &times), 0);

    ASSERT_TRUE(AppSettings::saveRefreshIntervalMinutes(15));

    EXPECT_FALSE(QFile::exists(old));
    EXPECT_TRUE(QFile::exists(recent)) << "a save that may still run lost its copy";
}

} // namespace
