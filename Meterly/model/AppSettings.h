#pragma once
// The app's own settings, $XDG_CONFIG_HOME/Meterly/Meterly.ini: every key with its value type,
// its default and its clamp, in one place.

#include "AlertPlan.h"
#include "PaceReadings.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"

#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class AppSettings {
public:
    static inline const QString kFileBaseName = QStringLiteral("Meterly");

    // Bytes: the compact JSON array of every profile.
    static inline const QString kProfilesKey = QStringLiteral("codex-account-profiles-v1");
    // Text: the configured Codex executable; may be empty.
    static inline const QString kExecutablePathKey = QStringLiteral("codex-executable-path");
    // Integer: minutes between automatic refreshes.
    static inline const QString kRefreshIntervalKey = QStringLiteral("refresh-interval-minutes");
    static constexpr qint64 kDefaultRefreshIntervalMinutes = ::kDefaultRefreshIntervalMinutes;
    // Boolean: whether the tray icon draws the lowest remaining percentage; off by default.
    static inline const QString kTrayGaugeKey = QStringLiteral("show-remaining-in-tray-icon");
    // Booleans: which desktop notifications are on.
    static inline const QString kAlertLowRemainingKey = QStringLiteral("alerts/low-remaining");
    static inline const QString kAlertRunsOutKey = QStringLiteral("alerts/runs-out");
    static inline const QString kAlertCreditExpiryKey = QStringLiteral("alerts/credit-expiry");
    static inline const QString kAlertWindowResetKey = QStringLiteral("alerts/window-reset");
    // Integers 1..99: remaining percentages that raise a notification.
    static inline const QString kAlertWarningKey = QStringLiteral("alerts/warning-percent");
    static inline const QString kAlertCriticalKey = QStringLiteral("alerts/critical-percent");
    // Bytes: a JSON object of what was notified (key → the instant it may be forgotten).
    static inline const QString kAlertMemoryKey = QStringLiteral("alerts/notified-v1");
    // Bytes: the pace readings of every window's current period.
    static inline const QString kPaceReadingsKey = QStringLiteral("pace-readings-v1");

    // The stored profiles; the built-in list when they are missing, unreadable or empty. A list
    // typed into the file without quotes is read as the JSON text it is.
    static QList<CodexAccountProfile> loadProfiles();
    // Profiles are stored but are not a JSON list of profiles.
    static bool storedProfilesUnreadable();
    static Expected<void, QString> saveProfiles(const QList<CodexAccountProfile>& profiles);

    // Absent when nothing is stored; an empty stored text stays empty.
    static std::optional<QString> loadExecutablePath();
    static Expected<void, QString> saveExecutablePath(const QString& path);

    // The stored interval as stored, except that a missing, unreadable or zero value gives the
    // default; negative values are kept and clamped only where the loop waits.
    static qint64 loadRefreshIntervalMinutes();
    static Expected<void, QString> saveRefreshIntervalMinutes(qint64 minutes);

    static bool loadShowsRemainingInTrayIcon();
    static Expected<void, QString> saveShowsRemainingInTrayIcon(bool shows);

    // Missing or unreadable values read as their defaults; thresholds are clamped to 1..99.
    static AlertSettings loadAlertSettings();
    static Expected<void, QString> saveAlertSettings(const AlertSettings& settings);

    static AlertMemory loadAlertMemory();
    // Both in one write: a refresh records readings and plans alerts together.
    static Expected<void, QString> saveReadingsAndAlertMemory(const PaceReadings& readings,
                                                              const AlertMemory& memory);

    static PaceReadings loadPaceReadings();
    static Expected<void, QString> savePaceReadings(const PaceReadings& readings);

    // How long the monitoring loop waits for an interval: at least one minute, and no longer
    // than a boot-time timer can hold.
    static std::chrono::minutes refreshWait(qint64 intervalMinutes);
};
