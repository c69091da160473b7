#pragma once
// Meterly's INI settings files under $XDG_CONFIG_HOME/Meterly. They hold e-mail addresses and
// usage, so the folder is made 0700 and each file kept 0600.

#include "Expected.h"

#include <QSettings>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

QString meterlyConfigFolder();

// Why the settings folder must not be used, for the user: it is not a folder, or another user
// owns it and could plant what Meterly reads. Nothing when it may, also when it does not exist.
std::optional<QString> settingsFolderProblem();

// Whether only the user can have written <config>/Meterly/<baseName>.ini: the file and its
// folder are theirs and neither is writable by anyone else.
bool isPrivateSettingsFile(const QString& baseName);

// A file larger than this is no settings file of ours, and reading it would cost its size
// several times over.
inline constexpr qint64 kMostSettingsFileBytes = 8 * 1024 * 1024;

// Opens <config>/Meterly/<baseName>.ini for reading, creating nothing; null when the folder or
// the file is refused (someone else's, unreadable, too large or not a settings file).
std::unique_ptr<QSettings> openSettingsFile(const QString& baseName);

// How long a save waits for another writer's lock before it gives up.
inline constexpr std::chrono::milliseconds kSettingsLockWait{2000};

using SettingsEdit = std::function<void(QSettings&)>;

// Applies `edit` to the current content of <config>/Meterly/<baseName>.ini and replaces the file
// whole: afterwards it holds either the old content or the new, never a cut or empty file. The
// error says, for the user, why the old content stayed.
Expected<void, QString> saveSettingsFile(const QString& baseName, const SettingsEdit& edit,
                                         std::chrono::milliseconds lockWait = kSettingsLockWait);
