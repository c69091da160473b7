#pragma once
// Meterly's INI settings files under $XDG_CONFIG_HOME/Meterly. They hold e-mail addresses and
// usage, so the folder is made 0700 and each file kept 0600.

#include "Expected.h"

#include <QSettings>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

QString meterlyConfigFolder();

// Opens <config>/Meterly/<baseName>.ini for reading; null when the folder cannot be made or the
// file is refused (unreadable or not a settings file).
std::unique_ptr<QSettings> openSettingsFile(const QString& baseName);

// How long a save waits for another writer's lock before it gives up.
inline constexpr std::chrono::milliseconds kSettingsLockWait{2000};

using SettingsEdit = std::function<void(QSettings&)>;

// Applies `edit` to the current content of <config>/Meterly/<baseName>.ini and replaces the file
// whole: afterwards it holds either the old content or the new, never a cut or empty file. The
// error says, for the user, why the old content stayed.
Expected<void, QString> saveSettingsFile(const QString& baseName, const SettingsEdit& edit,
                                         std::chrono::milliseconds lockWait = kSettingsLockWait);
