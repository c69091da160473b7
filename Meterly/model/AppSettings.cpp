#include "AppSettings.h"

#include "SettingsFile.h"
#include "SnapshotJson.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

QVariant storedValue(const QString& key)
{
    const auto settings = openSettingsFile(AppSettings::kFileBaseName);
    return settings ? settings->value(key) : QVariant();
}

// The store offers no way to report a failed write, and callers have none to offer either.
void storeValue(const QString& key, const QVariant& value)
{
    if (const auto settings = openSettingsFile(AppSettings::kFileBaseName)) {
        settings->setValue(key, value);
        commitSettings(*settings);
    }
}

} // namespace

QList<CodexAccountProfile> AppSettings::loadProfiles()
{
    const QVariant stored = storedValue(kProfilesKey);
    if (stored.isValid()) {
        const auto profiles = decodeProfiles(stored.toByteArray());
        if (profiles && !profiles->isEmpty())
            return profiles.value();
    }
    return CodexAccountProfile::builtInProfiles();
}

void AppSettings::saveProfiles(const QList<CodexAccountProfile>& profiles)
{
    storeValue(kProfilesKey, encodeProfiles(profiles));
}

std::optional<QString> AppSettings::loadExecutablePath()
{
    const QVariant stored = storedValue(kExecutablePathKey);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

void AppSettings::saveExecutablePath(const QString& path)
{
    storeValue(kExecutablePathKey, path);
}

qint64 AppSettings::loadRefreshIntervalMinutes()
{
    bool ok = false;
    const qint64 stored = storedValue(kRefreshIntervalKey).toLongLong(&ok);
    return ok && stored != 0 ? stored : kDefaultRefreshIntervalMinutes;
}

void AppSettings::saveRefreshIntervalMinutes(qint64 minutes)
{
    storeValue(kRefreshIntervalKey, minutes);
}

namespace {

bool storedSwitch(const QString& key, bool fallback)
{
    const QVariant stored = storedValue(key);
    return stored.isValid() ? stored.toBool() : fallback;
}

qint64 storedPercent(const QString& key, qint64 fallback)
{
    bool ok = false;
    const qint64 stored = storedValue(key).toLongLong(&ok);
    return std::clamp<qint64>(ok ? stored : fallback, 1, 99);
}

} // namespace

AlertSettings AppSettings::loadAlertSettings()
{
    return {storedSwitch(kAlertLowRemainingKey, true),
            storedSwitch(kAlertRunsOutKey, true),
            storedSwitch(kAlertCreditExpiryKey, true),
            storedSwitch(kAlertWindowResetKey, false),
            storedPercent(kAlertWarningKey, AlertSettings::kDefaultWarningPercent),
            storedPercent(kAlertCriticalKey, AlertSettings::kDefaultCriticalPercent)};
}

void AppSettings::saveAlertSettings(const AlertSettings& alerts)
{
    if (const auto settings = openSettingsFile(kFileBaseName)) {
        settings->setValue(kAlertLowRemainingKey, alerts.lowRemaining);
        settings->setValue(kAlertRunsOutKey, alerts.runsOut);
        settings->setValue(kAlertCreditExpiryKey, alerts.creditExpiry);
        settings->setValue(kAlertWindowResetKey, alerts.windowReset);
        settings->setValue(kAlertWarningKey, alerts.warningPercent);
        settings->setValue(kAlertCriticalKey, alerts.criticalPercent);
        commitSettings(*settings);
    }
}

AlertMemory AppSettings::loadAlertMemory()
{
    AlertMemory memory;
    const QJsonObject stored =
        QJsonDocument::fromJson(storedValue(kAlertMemoryKey).toByteArray()).object();
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (const double until = it.value().toDouble(NAN); std::isfinite(until))
            memory.insert(it.key(), until);
    }
    return memory;
}

void AppSettings::saveAlertMemory(const AlertMemory& memory)
{
    QJsonObject object;
    for (auto it = memory.cbegin(); it != memory.cend(); ++it)
        object.insert(it.key(), *it);
    storeValue(kAlertMemoryKey, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

PaceReadings AppSettings::loadPaceReadings()
{
    return PaceReadings::decode(storedValue(kPaceReadingsKey).toByteArray());
}

void AppSettings::savePaceReadings(const PaceReadings& readings)
{
    storeValue(kPaceReadingsKey, readings.encode());
}

std::chrono::minutes AppSettings::refreshWait(qint64 intervalMinutes)
{
    using namespace std::chrono;
    constexpr qint64 longest = duration_cast<minutes>(nanoseconds::max()).count();
    return minutes(std::clamp<qint64>(intervalMinutes, 1, longest));
}
