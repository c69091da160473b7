// Start-up values from the settings file, their persistence, and how assignments are announced.

#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "client/CodexExecutableSearch.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "shared/SnapshotJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Puts values into a temporary settings file, builds a model on it and compares what the model
// took over; setters are checked by building a second model on the same file. The fixture gives
// each test its own config home, a fixed clock and hand-driven timers, so no test waits for real
// time. Models are locals of the tests and end before the clock and timers they use. The last test
// needs no fixture, as it only checks how a stored interval becomes a waiting time.
class ModelStart : public ::testing::Test {
protected:
    // Looks at the file without going through AppSettings. QSettings cannot be copied, so it has
    // to be built in the return statement itself and not in a named variable first.
    QSettings rawSettings() const
    {
        return QSettings(m_home.settingsPath(AppSettings::kFileBaseName), QSettings::IniFormat);
    }
    void store(const QString& key, const QVariant& value)
    {
        // The local object writes its changes out when it is destroyed, so the value is in the
        // file before the test builds its model.
        QSettings settings(m_home.settingsPath(AppSettings::kFileBaseName), QSettings::IniFormat);
        settings.setValue(key, value);
    }

    TempConfigHome m_home;
    FixedClock m_clock{kTestNow};
    ManualWaitTimers m_timers;
};

TEST_F(ModelStart, FirstStartWithEmptySettingsUsesDefaultsAndFetchesNothing)
{
    AppModel model(m_clock, m_timers.factory());

    EXPECT_EQ(model.profiles(), CodexAccountProfile::builtInProfiles());
    EXPECT_EQ(model.refreshIntervalMinutes(), 5);
    // The expected value comes from the same search, so the test holds on machines with and
    // without an installed codex.
    EXPECT_EQ(model.codexPath(), findCodexExecutable(std::nullopt).value_or(QString()));
    EXPECT_EQ(model.usageWeekOffset(), 0);
    EXPECT_FALSE(model.dashboard());
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(model.isRefreshing());
    EXPECT_FALSE(model.launchAtLoginEnabled());
    // No timer made means that no wait for a next refresh was started either.
    EXPECT_EQ(m_timers.created(), 0);
    // Neither the fallback profiles nor a found path are written back.
    EXPECT_TRUE(rawSettings().allKeys().isEmpty());
}

TEST_F(ModelStart, StoredRefreshIntervalReadsAsStoredExceptMissingOrZero)
{
    // An invalid QVariant stands for a missing key. Zero and text that is no number give the
    // default of 5, while -3 is read as it is; refreshWait() raises it to a minute only when the
    // wait is worked out.
    const struct {
        QVariant stored;
        qint64 expected;
    } cases[] = {{QVariant(), 5}, {0, 5}, {-3, -3}, {30, 30}, {QStringLiteral("soon"), 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        if (c.stored.isValid())
            store(AppSettings::kRefreshIntervalKey, c.stored);
        else
            rawSettings().remove(AppSettings::kRefreshIntervalKey);
        AppModel model(m_clock, m_timers.factory());
        EXPECT_EQ(model.refreshIntervalMinutes(), c.expected);
    }
}

TEST_F(ModelStart, StoredProfilesAreUsedUnlessMissingBrokenOrEmpty)
{
    const QList<CodexAccountProfile> stored = {
        {QStringLiteral("default"), QStringLiteral("Personal"), std::nullopt},
        {QStringLiteral("0F0E2D5C-6E56-4C0A-9D5B-3A6A4D0C2B11"), QStringLiteral("Work"),
         QStringLiteral("~/.codex-work")}};
    const std::optional<QString> told = QStringLiteral(
        "The saved account list could not be read, so only the default account is shown. It "
        "stays in the settings file until the accounts are changed.");
    // An empty list is valid and falls back to the built-in profiles in silence. Text that is not
    // JSON, and JSON whose entry lacks fields, fall back too but with the message.
    const struct {
        QByteArray bytes;
        QList<CodexAccountProfile> expected;
        std::optional<QString> message;
    } cases[] = {{"[]", CodexAccountProfile::builtInProfiles(), std::nullopt},
                 {"{not json", CodexAccountProfile::builtInProfiles(), told},
                 {R"([{"id":"x"}])", CodexAccountProfile::builtInProfiles(), told},
                 {encodeProfiles(stored), stored, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        store(AppSettings::kProfilesKey, c.bytes);
        AppModel model(m_clock, m_timers.factory());
        EXPECT_EQ(model.profiles(), c.expected);
        // The user is told, and a broken value stays until the profiles change.
        EXPECT_EQ(model.errorMessage(), c.message);
        EXPECT_EQ(rawSettings().value(AppSettings::kProfilesKey).toByteArray(), c.bytes);
    }
}

TEST_F(ModelStart, ProfilesTypedIntoTheFileWithoutQuotesAreReadAsJson)
{
    // The comma in "Work, evenings" adds to those of the JSON itself: QSettings splits an unquoted
    // value at its commas and hands back a list of pieces.
    const QList<CodexAccountProfile> stored = {
        {QStringLiteral("default"), QStringLiteral("Personal"), std::nullopt},
        {QStringLiteral("W"), QStringLiteral("Work, evenings"), QStringLiteral("~/.codex-work")}};
    QFile file(m_home.settingsPath(AppSettings::kFileBaseName));
    // Opening a QFile does not create folders, and no settings have been saved yet in this config
    // home.
    QDir().mkpath(QFileInfo(file).path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as plain bytes, because QSettings would quote and escape the value and so miss the
    // case under test.
    file.write("[General]\nrefresh-interval-minutes=7\ncodex-account-profiles-v1=" +
               encodeProfiles(stored) + "\n");
    file.close();

    {
        AppModel model(m_clock, m_timers.factory());
        EXPECT_EQ(model.profiles(), stored);
        EXPECT_FALSE(model.errorMessage());
        // Saving another key must not rewrite the profiles as a comma-split list.
        model.setCodexPath(QStringLiteral("/opt/codex"));
    }
    AppModel restarted(m_clock, m_timers.factory());
    EXPECT_EQ(restarted.profiles(), stored);
    // The interval from the hand-written file must also outlast the save of another key.
    EXPECT_EQ(restarted.refreshIntervalMinutes(), 7);
}

TEST_F(ModelStart, StoredEmptyExecutablePathStaysEmpty)
{
    // A key that is present but empty differs from a missing one, for which the model searches for
    // an executable.
    store(AppSettings::kExecutablePathKey, QString());
    AppModel model(m_clock, m_timers.factory());
    EXPECT_EQ(model.codexPath(), QString());
}

TEST_F(ModelStart, SettersWriteTheirKeysWithTheirTypes)
{
    AppModel model(m_clock, m_timers.factory());
    const QList<CodexAccountProfile> profiles = {
        {QStringLiteral("default"), QStringLiteral("Mine"), std::nullopt}};

    model.setCodexPath(QStringLiteral("~/bin/codex"));
    model.setProfiles(profiles);

    AppModel reloaded(m_clock, m_timers.factory());
    // The tilde comes back as typed, not expanded to a home folder.
    EXPECT_EQ(reloaded.codexPath(), QStringLiteral("~/bin/codex"));
    EXPECT_EQ(reloaded.profiles(), profiles);
    const QSettings raw = rawSettings();
    // The type is kept in the file as well: stored as plain text, the JSON would meet the
    // splitting at commas.
    EXPECT_EQ(raw.value(AppSettings::kProfilesKey).typeId(), QMetaType::QByteArray);
    EXPECT_EQ(decodeProfiles(raw.value(AppSettings::kProfilesKey).toByteArray()).value(), profiles);
}

TEST_F(ModelStart, EveryAssignmentIsAnnouncedEvenWhenEqual)
{
    AppModel model(m_clock, m_timers.factory());
    QStringList events;
    // The path is read from the model while the signal is handled, so the recorded events also
    // show that the new value is in place before it is announced.
    QObject::connect(&model, &AppModel::codexPathChanged,
                     [&] { events << QStringLiteral("path:") + model.codexPath(); });

    model.setCodexPath(QStringLiteral("/a"));
    model.setCodexPath(QStringLiteral("/a"));

    EXPECT_EQ(events, (QStringList{QStringLiteral("path:/a"), QStringLiteral("path:/a")}));
}

TEST(ModelRefreshWait, IsAtLeastOneMinuteAndNeverOverflows)
{
    using std::chrono::minutes;
    EXPECT_EQ(AppSettings::refreshWait(0), minutes(1));
    EXPECT_EQ(AppSettings::refreshWait(-3), minutes(1));
    EXPECT_EQ(AppSettings::refreshWait(15), minutes(15));
    // Counted in nanoseconds, 64 bits hold about 153.7 million minutes, so the largest stored
    // interval has to be cut down. The two checks below leave room between a million minutes,
    // nearly two years, and that limit.
    const auto longest = AppSettings::refreshWait(std::numeric_limits<qint64>::max());
    // The boot-time timer counts in nanoseconds.
    EXPECT_GT(longest, minutes(1'000'000));
    EXPECT_LE(longest, std::chrono::duration_cast<minutes>(std::chrono::nanoseconds::max()));
}

} // namespace
