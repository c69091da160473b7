// Settings and store files damaged outside Meterly: the model starts on its defaults and empty
// state, and the next change writes good, private files that the next start reads back.

#include "FaultTestSupport.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/SnapshotJson.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <functional>

namespace {

// One way to spoil a file. The test applies it to the settings file and to the store file in the
// same round, so a start has to cope with both at once.
struct Damage {
    const char* name;
    std::function<void(const QString& path)> apply;
    // Whether what the file held can still be read.
    bool keepsValues;
};

// Gives empty bytes when the file cannot be opened, the same as for an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes reach the disk when the QFile goes out of scope, so the damage is complete on return.
void replace(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<Damage> damages()
{
    return {
        {"empty", [](const QString& path) { replace(path, {}); }, false},
        // Cut inside the first value, as a full disk or a crash of another writer might leave it.
        {"truncated",
         [](const QString& path) {
             const QByteArray text = contents(path);
             const qsizetype firstValue = text.indexOf('=');
             // Keeps half the distance from the first '=' to its line end. With
             // "[a]\nk=12345678\n" the '=' is at 5 and the line end at 14, so left(5 + 9 / 2)
             // keeps 9 bytes: "[a]\nk=123". Everything after that is lost.
             replace(path,
                     text.left(firstValue + (text.indexOf('\n', firstValue) - firstValue) / 2));
         },
         false},
        {"binary",
         [](const QString& path) {
             QByteArray noise(4096, Qt::Uninitialized);
             // A fixed seed gives the same noise on every run, so a failure can be repeated.
             QRandomGenerator generator(7);
             for (char& byte : noise)
                 byte = char(generator.bounded(256));
             replace(path, noise);
         },
         false},
        {"unreadable",
         [](const QString& path) { QFile::setPermissions(path, QFileDevice::Permissions()); },
         true},
    };
}

class FaultsDamagedFiles : public FaultTest {};

TEST_F(FaultsDamagedFiles, ModelStartsOnDefaultsAndTheNextChangeWritesGoodFiles)
{
    const QString settingsPath = m_home.settingsPath(AppSettings::kFileBaseName);
    const QString storePath = m_home.settingsPath(SharedSnapshotStore::groupIdentifier());
    const CodexAccountProfile work =
        account(QStringLiteral("work"), {{"replies", signedInReplies("w@example.com", 30)}});
    const QList<CodexAccountProfile> profiles{work};
    // Its email differs from the one the fake server reports, so a dashboard read from the store
    // can be told from a freshly fetched one.
    const CodexDashboardSnapshot earlier{100,
                                         {{work.id, work.name, QStringLiteral("old@example.com"),
                                           std::nullopt, std::nullopt, std::nullopt}}};

    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // The previous round left good files behind; each kind of damage starts from newly written
        // ones.
        QFile::remove(settingsPath);
        QFile::remove(storePath);
        ASSERT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        ASSERT_TRUE(AppSettings::saveProfiles(profiles));
        // The interval and the week offset are saved with values other than the defaults,
        // otherwise a successful read would look the same as a fallback.
        ASSERT_TRUE(AppSettings::saveRefreshIntervalMinutes(15));
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(earlier));
        ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-1));
        damage.apply(settingsPath);
        damage.apply(storePath);

        auto model = std::make_unique<AppModel>();
        // The unreadable files lost only their permission bits, not their bytes, so the model is
        // expected to recover the values.
        if (damage.keepsValues) {
            EXPECT_EQ(model->profiles(), profiles);
            EXPECT_EQ(model->refreshIntervalMinutes(), 15);
            EXPECT_EQ(model->dashboard(), earlier);
        } else {
            EXPECT_EQ(model->profiles(), CodexAccountProfile::builtInProfiles());
            EXPECT_EQ(model->refreshIntervalMinutes(), AppSettings::kDefaultRefreshIntervalMinutes);
            EXPECT_EQ(model->dashboard(), std::nullopt);
        }
        // Holds for both branches: although -1 was saved, and survives in the unreadable case, a
        // new model starts at offset 0.
        EXPECT_EQ(model->usageWeekOffset(), 0);

        // Most kinds of damage took the executable path and the accounts with them, so both are
        // set again before the refresh, which also makes the model write its settings.
        model->setCodexPath(fakeCodexPath());
        model->setProfiles(profiles);
        ASSERT_TRUE(refreshAndWait(*model));
        ASSERT_TRUE(model->dashboard());
        EXPECT_EQ(model->dashboard()->accounts.value(0).email, "w@example.com");

        // Both files are whole settings files again, each with its own keys, and private.
        const QSettings settings(settingsPath, QSettings::IniFormat);
        EXPECT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(decodeProfiles(settings.value(AppSettings::kProfilesKey).toByteArray()).value(),
                  profiles);
        // The dashboard belongs in the store file. Finding it here would mean that its save had
        // fallen back to the settings file.
        EXPECT_FALSE(settings.contains(SharedSnapshotStore::kDashboardKey));
        const QSettings store(storePath, QSettings::IniFormat);
        EXPECT_EQ(store.status(), QSettings::NoError);
        const auto stored =
            decodeDashboard(store.value(SharedSnapshotStore::kDashboardKey).toByteArray());
        // Has to stop the test here, since the lines below take the value of this result.
        ASSERT_TRUE(stored) << stored.error().toStdString();
        EXPECT_EQ(stored.value(), model->dashboard());
        EXPECT_EQ(permissionBits(settingsPath), 0600);
        EXPECT_EQ(permissionBits(storePath), 0600);

        // The first model goes before the second starts, so what the second one shows can only
        // come from the files.
        model.reset();
        const AppModel restarted;
        EXPECT_EQ(restarted.profiles(), profiles);
        EXPECT_EQ(restarted.codexPath(), fakeCodexPath());
        EXPECT_EQ(restarted.dashboard(), stored.value());
    }
    EXPECT_TRUE(allFakesEnded());
}

} // namespace
