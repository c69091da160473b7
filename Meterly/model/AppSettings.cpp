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

Expected<std::monostate, QString> storeValue(const QString& key, const QVariant& value)
{
    return saveSettingsFile(AppSettings::kFileBaseName,
                            [&](QSettings& settings) { settings.setValue(key, value); });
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

Expected<std::monostate, QString>
AppSettings::saveProfiles(const QList<CodexAccountProfile>& profiles)
{
    return storeValue(kProfilesKey, encodeProfiles(profiles));
}

std::optional<QString> AppSettings::loadExecutablePath()
{
    const QVariant stored = storedValue(kExecutablePathKey);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toString();
}

Expected<std::monostate, QString> AppSettings::saveExecutablePath(const QString& path)
{
    return storeValue(kExecutablePathKey, path);
}

qint64 AppSettings::loadRefreshIntervalMinutes()
{
    bool ok = false;
    const qint64 stored = storedValue(kRefreshIntervalKey).toLongLong(&ok);
    return ok && stored != 0 ? stored : kDefaultRefreshIntervalMinutes;
}

Expected<std::monostate, QString> AppSettings::saveRefreshIntervalMinutes(qint64 minutes)
{
    return storeValue(kRefreshIntervalKey, minutes);
}

std::chrono::minutes AppSettings::refreshWait(qint64 intervalMinutes)
{
    using namespace std::chrono;
    constexpr qint64 longest = duration_cast<minutes>(nanoseconds::max()).count();
    return minutes(std::clamp<qint64>(intervalMinutes, 1, longest));
}
