#include "AppSettings.h"

#include "SettingsFile.h"
#include "SnapshotJson.h"

#include <algorithm>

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

bool AppSettings::loadShowsRemainingInTrayIcon()
{
    return storedValue(kTrayGaugeKey).toBool();
}

void AppSettings::saveShowsRemainingInTrayIcon(bool shows)
{
    storeValue(kTrayGaugeKey, shows);
}

std::chrono::minutes AppSettings::refreshWait(qint64 intervalMinutes)
{
    using namespace std::chrono;
    constexpr qint64 longest = duration_cast<minutes>(nanoseconds::max()).count();
    return minutes(std::clamp<qint64>(intervalMinutes, 1, longest));
}
