#pragma once
// Meterly's INI settings files under $XDG_CONFIG_HOME/Meterly. They hold e-mail addresses and
// usage, so the folder is made 0700 and each file kept 0600.

#include <QSettings>
#include <QString>

#include <memory>

QString meterlyConfigFolder();

// Opens <config>/Meterly/<baseName>.ini; null when the folder cannot be made or the file is
// refused (unreadable or not a settings file).
std::unique_ptr<QSettings> openSettingsFile(const QString& baseName);

// Writes pending changes; false when the file refused them.
bool commitSettings(QSettings& settings);
