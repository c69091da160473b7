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

} // namespace

std::unique_ptr<QSettings> openSettingsFile(const QString& baseName)
{
    const QString folder = meterlyConfigFolder();
    if (!ensurePrivateFolder(folder))
        return nullptr;
    auto settings = std::make_unique<QSettings>(folder + QLatin1Char('/') + baseName +
                                                    QStringLiteral(".ini"),
                                                QSettings::IniFormat);
    if (settings->status() != QSettings::NoError)
        return nullptr;
    return settings;
}

bool commitSettings(QSettings& settings)
{
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    constexpr auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QString path = settings.fileName();
    if (QFileInfo::exists(path) && QFileInfo(path).permissions() != ownerOnly)
        QFile::setPermissions(path, ownerOnly);
    return true;
}
