/*
 * Loads and saves the settings, and supplies a default where a stored value is missing or
 * unusable. Nothing is cached: each load opens the settings file again, and each save goes through
 * saveSettingsFile, whose error is handed to the caller. Values that belong together are written
 * in one such call. The account list and the executable path take more than a lookup: the list may
 * have been typed by hand in a form QSettings splits up, and the path is dropped when others can
 * write the file.
 */
#include "AppSettings.h"

#include "shared/SettingsFile.h"
#include "shared/SnapshotJson.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

// A file that cannot be opened and a key that is not there both give an invalid QVariant, so
// callers treat them alike.
QVariant storedValue(const QString& key)
{
    const auto settings = openSettingsFile(AppSettings::kFileBaseName);
    return settings ? settings->value(key) : QVariant();
}

Expected<void, QString> storeValue(const QString& key, const QVariant& value)
{
    return saveSettingsFile(AppSettings::kFileBaseName,
                            [&](QSettings& settings) { settings.setValue(key, value); });
}

// The text after "key=" in the file's general section, as typed.
std::optional<QByteArray> valueAsTyped(const QString& fileName, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // Starts out true because keys above the first section header belong to the general section
    // too.
    bool general = true;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            general = line == "[General]";
            continue;
        }
        // Splits at the first equals sign only, so "key = a=b" gives "a=b". Lines without one, or
        // with nothing before it, are skipped, and the first match wins.
        const qsizetype equals = line.indexOf('=');
        if (general && equals > 0 && line.left(equals).trimmed() == key.toUtf8())
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The stored profiles text, absent when nothing is stored. An unquoted value is split by
// QSettings at its commas and loses its quotes; it is read from the file instead and stored
// back as data, so that saving another key does not rewrite it as a list.
std::optional<QByteArray> storedProfilesText()
{
    const auto settings = openSettingsFile(AppSettings::kFileBaseName);
    if (!settings)
        return std::nullopt;
    const QVariant stored = settings->value(AppSettings::kProfilesKey);
    if (!stored.isValid())
        return std::nullopt;
    // A string list is the sign that QSettings split the text at its commas; any other type still
    // holds the text whole.
    if (stored.typeId() != QMetaType::QStringList)
        return stored.toByteArray();
    // If the line cannot be found in the file, the result is absent, as if nothing were stored.
    const auto typed = valueAsTyped(settings->fileName(), AppSettings::kProfilesKey);
    // Rewriting it is only a repair: a failure leaves the file as readable as it was.
    if (typed)
        (void)storeValue(AppSettings::kProfilesKey, *typed);
    return typed;
}

} // namespace

QList<CodexAccountProfile> AppSettings::loadProfiles()
{
    if (const auto text = storedProfilesText()) {
        const auto profiles = decodeProfiles(*text);
        // Text that cannot be decoded and a list without profiles both lead to the built-in
        // profiles, so the result is not empty on their account.
        if (profiles && !profiles->isEmpty())
            return profiles.value();
    }
    return CodexAccountProfile::builtInProfiles();
}

bool AppSettings::storedProfilesUnreadable()
{
    const auto text = storedProfilesText();
    // True only for text that is there but cannot be decoded. A missing value or an empty list is
    // no problem to report.
    return text && !decodeProfiles(*text);
}

Expected<void, QString> AppSettings::saveProfiles(const QList<CodexAccountProfile>& profiles)
{
    return storeValue(kProfilesKey, encodeProfiles(profiles));
}

std::optional<QString> AppSettings::loadExecutablePath()
{
    const QVariant stored = storedValue(kExecutablePathKey);
    // Checked before the file's permissions, so the warning appears only when there is a path to
    // remove.
    if (!stored.isValid())
        return std::nullopt;
    // Someone else may have written the path Meterly would run; it goes, so that no later save
    // makes it look like the user's own.
    if (!isPrivateSettingsFile(kFileBaseName)) {
        qWarning("Meterly removed the Codex path from its settings file, which others can write.");
        (void)saveSettingsFile(kFileBaseName,
                               [](QSettings& settings) { settings.remove(kExecutablePathKey); });
        // The path is ignored even if removing it failed; the caller then has to search for the
        // executable.
        return std::nullopt;
    }
    return stored.toString();
}

Expected<void, QString> AppSettings::saveExecutablePath(const QString& path)
{
    return storeValue(kExecutablePathKey, path);
}

qint64 AppSettings::loadRefreshIntervalMinutes()
{
    bool ok = false;
    const qint64 stored = storedValue(kRefreshIntervalKey).toLongLong(&ok);
    // Text that is not a number and 0 both give the default. A negative number passes here and is
    // raised to 1 by refreshWait.
    return ok && stored != 0 ? stored : kDefaultRefreshIntervalMinutes;
}

Expected<void, QString> AppSettings::saveRefreshIntervalMinutes(qint64 minutes)
{
    return storeValue(kRefreshIntervalKey, minutes);
}

bool AppSettings::loadShowsRemainingInTrayIcon()
{
    // A missing value reads as false, so the gauge is off by default.
    return storedValue(kTrayGaugeKey).toBool();
}

Expected<void, QString> AppSettings::saveShowsRemainingInTrayIcon(bool shows)
{
    return storeValue(kTrayGaugeKey, shows);
}

namespace {

bool storedSwitch(const QString& key, bool fallback)
{
    const QVariant stored = storedValue(key);
    // The validity check is needed because an invalid QVariant converts to false, which would turn
    // off switches whose default is on.
    return stored.isValid() ? stored.toBool() : fallback;
}

qint64 storedPercent(const QString& key, qint64 fallback)
{
    bool ok = false;
    const qint64 stored = storedValue(key).toLongLong(&ok);
    // The range holds for the fallback too: a stored 0 becomes 1, 150 becomes 99, and text that is
    // no number gives the fallback.
    return std::clamp<qint64>(ok ? stored : fallback, 1, 99);
}

} // namespace

AlertSettings AppSettings::loadAlertSettings()
{
    // Filled by position, so the order must match the fields of AlertSettings; two switches
    // swapped here would still compile.
    return {storedSwitch(kAlertLowRemainingKey, true),
            storedSwitch(kAlertRunsOutKey, true),
            storedSwitch(kAlertCreditExpiryKey, true),
            storedSwitch(kAlertWindowResetKey, false),
            storedPercent(kAlertWarningKey, AlertSettings::kDefaultWarningPercent),
            storedPercent(kAlertCriticalKey, AlertSettings::kDefaultCriticalPercent)};
}

Expected<void, QString> AppSettings::saveAlertSettings(const AlertSettings& alerts)
{
    return saveSettingsFile(kFileBaseName, [&](QSettings& settings) {
        settings.setValue(kAlertLowRemainingKey, alerts.lowRemaining);
        settings.setValue(kAlertRunsOutKey, alerts.runsOut);
        settings.setValue(kAlertCreditExpiryKey, alerts.creditExpiry);
        settings.setValue(kAlertWindowResetKey, alerts.windowReset);
        settings.setValue(kAlertWarningKey, alerts.warningPercent);
        settings.setValue(kAlertCriticalKey, alerts.criticalPercent);
    });
}

AlertMemory AppSettings::loadAlertMemory()
{
    AlertMemory memory;
    // Missing or malformed JSON gives an empty object, and so an empty memory.
    const QJsonObject stored =
        QJsonDocument::fromJson(storedValue(kAlertMemoryKey).toByteArray()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        // An entry that is not a number becomes NAN and is skipped; the others are kept. From
        // {"a": 5, "b": "x"} only "a" remains.
        if (const double until = it.value().toDouble(NAN); std::isfinite(until))
            memory.insert(it.key(), until);
    }
    return memory;
}

Expected<void, QString> AppSettings::saveReadingsAndAlertMemory(const PaceReadings& readings,
                                                                const AlertMemory& memory)
{
    QJsonObject object;
    for (auto it = memory.cbegin(); it != memory.cend(); ++it)
        object.insert(it.key(), *it);
    // Both keys go into one save because they come from the same refresh.
    return saveSettingsFile(kFileBaseName, [&](QSettings& settings) {
        settings.setValue(kPaceReadingsKey, readings.encode());
        settings.setValue(kAlertMemoryKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
    });
}

PaceReadings AppSettings::loadPaceReadings()
{
    return PaceReadings::decode(storedValue(kPaceReadingsKey).toByteArray());
}

Expected<void, QString> AppSettings::savePaceReadings(const PaceReadings& readings)
{
    return storeValue(kPaceReadingsKey, readings.encode());
}

std::chrono::minutes AppSettings::refreshWait(qint64 intervalMinutes)
{
    using namespace std::chrono;
    // The most whole minutes that fit into 64-bit nanoseconds: 153722867, about 292 years. A
    // longer wait would overflow once converted to nanoseconds.
    constexpr qint64 longest = duration_cast<minutes>(nanoseconds::max()).count();
    // The lower bound keeps 0 or a negative interval from making a loop without pause: 0 and -5
    // both wait 1 minute.
    return minutes(std::clamp<qint64>(intervalMinutes, 1, longest));
}
