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

// The store offers no way to report a failed write, and callers have none to offer either.
void storeValue(const QString& key, const QVariant& value)
{
    if (const auto settings = openSettingsFile(AppSettings::kFileBaseName)) {
        settings->setValue(key, value);
        commitSettings(*settings);
    }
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
    if (typed) {
        settings->setValue(AppSettings::kProfilesKey, *typed);
        commitSettings(*settings);
    }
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

std::chrono::minutes AppSettings::refreshWait(qint64 intervalMinutes)
{
    using namespace std::chrono;
    constexpr qint64 longest = duration_cast<minutes>(nanoseconds::max()).count();
    return minutes(std::clamp<qint64>(intervalMinutes, 1, longest));
}
