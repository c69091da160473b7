#pragma once
// The app's own settings, $XDG_CONFIG_HOME/Meterly/Meterly.ini: every key with its value type,
// its default and its clamp, in one place.

#include "DashboardSnapshot.h"
#include "Expected.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <variant>

class AppSettings {
public:
    static inline const QString kFileBaseName = QStringLiteral("Meterly");

    // Bytes: the compact JSON array of every profile.
    static inline const QString kProfilesKey = QStringLiteral("codex-account-profiles-v1");
    // Text: the configured Codex executable; may be empty.
    static inline const QString kExecutablePathKey = QStringLiteral("codex-executable-path");
    // Integer: minutes between automatic refreshes.
    static inline const QString kRefreshIntervalKey = QStringLiteral("refresh-interval-minutes");
    static constexpr qint64 kDefaultRefreshIntervalMinutes = 5;
    // Boolean: whether the tray icon draws the lowest remaining percentage; off by default.
    static inline const QString kTrayGaugeKey = QStringLiteral("show-remaining-in-tray-icon");

    // The stored profiles; the built-in list when they are missing, unreadable or empty. A list
    // typed into the file without quotes is read as the JSON text it is.
    static QList<CodexAccountProfile> loadProfiles();
    // Profiles are stored but are not a JSON list of profiles.
    static bool storedProfilesUnreadable();
    static Expected<std::monostate, QString>
    saveProfiles(const QList<CodexAccountProfile>& profiles);

    // Absent when nothing is stored; an empty stored text stays empty.
    static std::optional<QString> loadExecutablePath();
    static Expected<std::monostate, QString> saveExecutablePath(const QString& path);

    // The stored interval as stored, except that a missing, unreadable or zero value gives the
    // default; negative values are kept and clamped only where the loop waits.
    static qint64 loadRefreshIntervalMinutes();
    static Expected<std::monostate, QString> saveRefreshIntervalMinutes(qint64 minutes);

    static bool loadShowsRemainingInTrayIcon();
    static void saveShowsRemainingInTrayIcon(bool shows);

    // How long the monitoring loop waits for an interval: at least one minute, and no longer
    // than a boot-time timer can hold.
    static std::chrono::minutes refreshWait(qint64 intervalMinutes);
};
