#include "AppSettings.h"

#include "SettingsFile.h"
#include "SnapshotJson.h"

#include <QFile>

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

// The text after "key=" in the file's general section, as typed.
std::optional<QByteArray> valueAsTyped(const QString& fileName, const QString& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool general = true;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            general = line == "[General]";
            continue;
        }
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
    if (stored.typeId() != QMetaType::QStringList)
        return stored.toByteArray();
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
        if (profiles && !profiles->isEmpty())
            return profiles.value();
    }
    return CodexAccountProfile::builtInProfiles();
}

bool AppSettings::storedProfilesUnreadable()
{
    const auto text = storedProfilesText();
    return text && !decodeProfiles(*text);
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
