#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

QString meterlyConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Meterly");
}

namespace {

bool ensurePrivateFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists() && !QDir().mkpath(path))
        return false;
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFileInfo info(path);
    if (info.isDir() && info.permissions() != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return info.isDir();
}

// Gives an existing file of ours read and write permission for the user only. A file that lost
// them (restored from a backup, changed by hand) would otherwise be refused for good.
void keepFilePrivate(const QString& path)
{
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    constexpr auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFileInfo info(path);
    if (info.isFile() && (info.permissions() & modeBits) != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
}

} // namespace

std::unique_ptr<QSettings> openSettingsFile(const QString& baseName)
{
    const QString folder = meterlyConfigFolder();
    if (!ensurePrivateFolder(folder))
        return nullptr;
    const QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".ini");
    keepFilePrivate(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return settings;
}

bool commitSettings(QSettings& settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    keepFilePrivate(settings.fileName());
    return true;
}
