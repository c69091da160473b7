// Saves that fail part-way, as on a nearly full disk (a writer under a file-size limit, in a
// child process), or that cannot get the file's lock: the file keeps its old content whole, no
// scratch file is left, and the failure reaches the caller instead of passing for success.

#include "FaultTestSupport.h"
#include "model/AppSettings.h"
#include "shared/SettingsFile.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Reads the raw bytes rather than going through QSettings, so the comparison covers the file
// itself and not values held in memory.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Listed before and after a failed save, so that a leftover scratch file shows up as an extra
// name.
QStringList configFiles()
{
    return QDir(meterlyConfigFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// The default -1 stands for a writer that hung or crashed. It differs from both codes the test
// expects, 0 for a saved file and 1 for a reported failure.
struct LimitedWrite {
    int exitCode = -1;
    QString error;
};

// A file-size limit holds for a whole process, so the write runs in a child and leaves the test's
// own files unrestricted. A limit of 0 means none.
LimitedWrite runLimitedWriter(qsizetype limit, const char* what)
{
    QProcess writer;
    writer.start(QStringLiteral(METERLY_LIMITED_WRITER), {QString::number(limit), what});
    if (!writer.waitForFinished(60000) || writer.exitStatus() != QProcess::NormalExit)
        return {};
    return {writer.exitCode(), QString::fromUtf8(writer.readAllStandardError())};
}

// Builds the same list on every call, so seeding and checking can each make their own copy and
// compare equal.
QList<CodexAccountProfile> fortyProfiles()
{
    QList<CodexAccountProfile> profiles{CodexAccountProfile::builtInProfiles()};
    for (int i = 0; i < 39; ++i)
        profiles.append({QStringLiteral("OLD-%1").arg(i), QStringLiteral("Account %1").arg(i),
                         QStringLiteral("/home/someone/.codex-%1").arg(i)});
    return profiles;
}

// `what` is both the label in failure messages and the argument that tells the writer which file
// to save. `seed` fills the file through the app's own save functions, and `readsAsSeeded` checks
// it through the matching load functions.
struct SavedFile {
    const char* what;
    QString baseName;
    std::function<void()> seed;
    std::function<bool()> readsAsSeeded;
};

// The store's lambdas capture by value because they run after this function has returned and its
// local dashboard is gone.
QList<SavedFile> savedFiles()
{
    const CodexDashboardSnapshot dashboard{
        1'700'000'000,
        {{QStringLiteral("default"), QStringLiteral("Default"), QStringLiteral("a@example.com"),
          std::nullopt, std::nullopt, std::nullopt}}};
    return {
        {"settings", QStringLiteral("Meterly"),
         [] { ASSERT_TRUE(AppSettings::saveProfiles(fortyProfiles())); },
         [] { return AppSettings::loadProfiles() == fortyProfiles(); }},
        {"store", SharedSnapshotStore::groupIdentifier(),
         [=] {
             ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard));
             ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-3));
         },
         [=] {
             return SharedSnapshotStore::loadDashboard() == dashboard &&
                    SharedSnapshotStore::loadWeekOffset() == -3;
         }},
    };
}

TEST(FaultsFailedSaves, AWriteCutShortKeepsTheOldFileWholeAndIsReported)
{
    for (const SavedFile& file : savedFiles()) {
        SCOPED_TRACE(file.what);
        // A new home for each round, so neither file's test sees what the other left.
        TempConfigHome home;
        file.seed();
        const QString path = home.settingsPath(file.baseName);
        const QByteArray old = bytesOf(path);
        const QStringList files = configFiles();
        // With an empty old file, the check that its content survived would prove nothing.
        ASSERT_FALSE(old.isEmpty());

        // The limit leaves room for the old content plus 512 bytes, so only the larger new content
        // can hit it. If the old file has 3000 bytes, the write is cut at 3512.
        const LimitedWrite cut = runLimitedWriter(old.size() + 512, file.what);
        EXPECT_EQ(cut.exitCode, 1) << "a cut write passed for success";
        EXPECT_EQ(cut.error.trimmed(), "Could not save " + path + ": File too large");
        EXPECT_EQ(bytesOf(path), old);
        EXPECT_TRUE(file.readsAsSeeded());
        EXPECT_EQ(configFiles(), files) << "a scratch file was left behind";

        // The same save, given room, goes through.
        EXPECT_EQ(runLimitedWriter(0, file.what).exitCode, 0);
        // Confirms that the new content really exceeds the earlier limit; otherwise the first run
        // would not have been a cut write.
        EXPECT_GT(bytesOf(path).size(), old.size() + 512);
        EXPECT_FALSE(file.readsAsSeeded());
    }
}

TEST(FaultsFailedSaves, ALockThatNeverGoesAwayFailsTheSaveInsteadOfHanging)
{
    TempConfigHome home;
    AppModel model;
    const QString settings = home.settingsPath(QStringLiteral("Meterly"));
    // A folder in the lock file's place keeps the lock from being taken for as long as the test
    // runs. It is made after the model has started.
    ASSERT_TRUE(QDir().mkpath(settings + ".lock"));

    model.setRefreshIntervalMinutes(15);
    // The model keeps the old interval when the save fails, so it stays in step with the file.
    EXPECT_EQ(model.refreshIntervalMinutes(), 5);
    EXPECT_EQ(AppSettings::loadRefreshIntervalMinutes(), 5);
    EXPECT_EQ(model.errorMessage(),
              "Could not save " + settings + ": " + settings + ".lock stays locked");

    const QString store = home.settingsPath(SharedSnapshotStore::groupIdentifier());
    ASSERT_TRUE(QDir().mkpath(store + ".lock"));
    // The short wait of 50 ms keeps the test quick, and calling the save directly shows that the
    // failure is in its return value too.
    const auto saved = saveSettingsFile(
        SharedSnapshotStore::groupIdentifier(), [](QSettings& s) { s.setValue("key", 1); },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFile::exists(store));
}

class FaultsStuckLocks : public FaultTest {};

TEST_F(FaultsStuckLocks, ARefreshWaitsForStuckLocksWithoutStallingTheUiThread)
{
    // Must come before the locks are placed, since startModel itself saves the settings.
    const auto model =
        startModel({account("A", {{"replies", signedInReplies("a@example.com", 10)}})});
    // The app's own file is where the store's value goes when the store refuses it.
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Meterly"));
    // The name is global to the process, so it is put back even when an ASSERT leaves the test
    // early.
    const auto restoreName = qScopeGuard([&] { QCoreApplication::setApplicationName(testName); });
    // Both files are locked, so neither the store nor the fallback can take the dashboard.
    for (const QString& baseName :
         {QStringLiteral("Meterly"), SharedSnapshotStore::groupIdentifier()})
        ASSERT_TRUE(QDir().mkpath(m_home.settingsPath(baseName) + ".lock"));

    // Ticks of the UI thread: a save that waited for a lock here would leave a gap as long as
    // the lock wait, twice over.
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    // Started before the timer, so the first tick already measures a real gap.
    sinceTick.start();
    ticks.start();
    ASSERT_TRUE(refreshAndWait(*model));
    ticks.stop();

    // One lock wait spent on this thread would hold back the ticks for at least that long and fail
    // the comparison.
    EXPECT_LT(longestStall, kSettingsLockWait.count());
    const QString store = m_home.settingsPath(SharedSnapshotStore::groupIdentifier());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_TRUE(model->errorMessage()->contains(".lock stays locked"))
        << qPrintable(*model->errorMessage());
    // A dashboard that could not be stored is not shown either; the error is what the user gets.
    EXPECT_FALSE(model->dashboard());
    EXPECT_FALSE(QFile::exists(store));
}

} // namespace
