#pragma once
// The app's one observable state: the dashboard, the refresh status, the last error, the account
// profiles, the settings and the usage week the views show. Lives on the UI thread; every
// assignment of a property emits its own signal, even when the value stays the same.

#include "AccountRefreshOutcome.h"
#include "AlertPlan.h"
#include "AutostartEntry.h"
#include "BackgroundSaves.h"
#include "CreditDetailSchedule.h"
#include "PaceReadings.h"
#include "ReadTimeouts.h"
#include "ResetCreditSpending.h"
#include "ResetCreditUse.h"
#include "WaitTimer.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"
#include "shared/Instant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class MonitoringLoop;
class TurnWatcher;

// The program a read starts.
struct CodexProgram {
    QString path;
    // The native binary that the npm launcher found would start.
    bool fromNpmPackage = false;
};

class AppModel : public QObject {
    Q_OBJECT
public:
    static inline const QString kAlreadyConfiguredMessage =
        QStringLiteral("That account folder is already configured.");
    static inline const QString kNothingRefreshedMessage =
        QStringLiteral("No configured Codex account could be refreshed.");
    static inline const QString kLaunchAtLoginFailedPrefix =
        QStringLiteral("Could not update Launch at Login: ");
    static inline const QString kUnreadableProfilesMessage =
        QStringLiteral("The saved account list could not be read, so only the default account "
                       "is shown. It stays in the settings file until the accounts are changed.");

    // Loads the settings, the profiles, the stored dashboard and the week offset; fetches
    // nothing.
    explicit AppModel(const Clock& clock = Clock::system(),
                      WaitTimerFactory waitTimers = bootWaitTimerFactory(),
                      ReadTimeouts readTimeouts = {}, QObject* parent = nullptr);
    ~AppModel() override;

    const std::optional<CodexDashboardSnapshot>& dashboard() const { return m_dashboard; }
    bool isRefreshing() const { return m_isRefreshing; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    const QList<CodexAccountProfile>& profiles() const { return m_profiles; }
    const QString& codexPath() const { return m_codexPath; }
    qint64 refreshIntervalMinutes() const { return m_refreshIntervalMinutes; }
    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    bool showsRemainingInTrayIcon() const { return m_showsRemainingInTrayIcon; }
    qint64 usageWeekOffset() const { return m_usageWeekOffset; }
    const AlertSettings& alertSettings() const { return m_alertSettings; }
    ResetCreditUse resetCreditUse(const QString& accountId) const
    {
        return m_resetCreditUses.value(accountId);
    }
    // What a read would start now; absent when no Codex executable is found.
    std::optional<CodexProgram> codexProgram() const;
    // When the account's window runs out at the recent pace, if before it resets.
    std::optional<double> runsOutAt(const QString& accountId, const CodexLimitWindow& window) const;

    // Each stores the value and writes it to the settings file.
    void setCodexPath(const QString& path);
    // Also restarts the monitoring loop, which refreshes at once.
    void setRefreshIntervalMinutes(qint64 minutes);
    void setProfiles(const QList<CodexAccountProfile>& profiles);
    void setShowsRemainingInTrayIcon(bool shows);
    void setAlertSettings(const AlertSettings& settings);

    void findCodexAutomatically();
    // While the panel is open, every read lists the reset credits in full.
    void setPanelOpen(bool open) { m_creditDetails.setPanelOpen(open); }
    // Moves the usage week by `step` within the weeks that have data.
    void moveUsageWeek(qint64 step);
    // Takes over the offset the widget may have stored.
    void syncUsageWeekOffset();

    // Reads every profile and publishes the merged dashboard. A call while one runs is dropped,
    // unless that one reads only some accounts: then this one follows it. refreshFinished()
    // follows every refresh that started.
    void refresh();
    // Reads only this profile and publishes the dashboard with it; the other accounts stay as
    // they are. Dropped while every account is read, else it follows the running refresh.
    void refreshAccount(const QString& profileId);
    // Starts the monitoring loop unless it runs already, and from then on reads an account again
    // seconds after a Codex turn in its folder.
    void startMonitoring();
    // Replaces the loop; a refresh that is running finishes, then the new loop refreshes.
    void restartMonitoring();

    // Adds a profile for the folder and refreshes, unless the folder is configured already.
    void addAccountFolder(const QString& folder);
    // Removes the profile and its account; the built-in profile stays.
    void removeProfile(const QString& id);
    void setLaunchAtLogin(bool enabled);

    // Spends one reset credit of the account (the one expiring first when the server named
    // them). An attempt that failed is retried with the same idempotency key, so the server
    // never spends two credits for it; a success refreshes at once.
    void useResetCredit(const QString& accountId);

Q_SIGNALS:
    void dashboardChanged();
    void isRefreshingChanged();
    void errorMessageChanged();
    void profilesChanged();
    void codexPathChanged();
    void refreshIntervalMinutesChanged();
    void launchAtLoginEnabledChanged();
    void showsRemainingInTrayIconChanged();
    void usageWeekOffsetChanged();
    void alertSettingsChanged();
    void resetCreditUseChanged();

    // Desktop notifications the latest refresh calls for, each due once.
    void alertsDue(const QList<DesktopAlert>& alerts);

    // A refresh that started has ended, whether it published a dashboard or not.
    void refreshFinished();

private:
    template <class T> void assign(T& member, T value, void (AppModel::*changedSignal)());
    void setDashboard(std::optional<CodexDashboardSnapshot> dashboard);
    void setIsRefreshing(bool refreshing);
    void setErrorMessage(std::optional<QString> message);
    void setLaunchAtLoginEnabled(bool enabled);
    void setUsageWeekOffset(qint64 offset);
    // False, with the reason shown, when the settings file kept its old value.
    bool assignProfiles(QList<CodexAccountProfile> profiles);
    bool assignCodexPath(QString path);
    template <class T>
    bool keptUnlessSaved(const Expected<void, QString>& saved, T& member,
                         void (AppModel::*changedSignal)());

    qint64 clampedWeekOffset(const CodexDashboardSnapshot& dashboard, qint64 offset) const;
    void startRefresh(const QList<CodexAccountProfile>& profiles, bool everyAccount);
    void finishRefresh(const QList<CodexAccountProfile>& profiles, bool everyAccount,
                       const QHash<QString, AccountRefreshOutcome>& outcomes,
                       const QHash<QString, CodexAccountSnapshot>& previousById);
    void endRefresh();
    void refreshWhatWasAskedMeanwhile();
    // What a refresh leaves besides the dashboard: the pace readings with its read, and the
    // alerts due with the memory to keep, where alerts are shown.
    struct RefreshRecords {
        PaceReadings readings;
        std::optional<AlertPlan> plan;
    };
    RefreshRecords recordsOf(const CodexDashboardSnapshot& dashboard,
                             const QSet<QString>& readIds) const;
    void keepRefreshedDashboard(const CodexDashboardSnapshot& dashboard,
                                const RefreshRecords& records, qint64 weekOffset);
    void setResetCreditUse(const QString& accountId, ResetCreditUse use);

    const Clock& m_clock;
    WaitTimerFactory m_waitTimers;
    ReadTimeouts m_readTimeouts;
    AutostartEntry m_autostartEntry;

    std::optional<CodexDashboardSnapshot> m_dashboard;
    bool m_isRefreshing = false;
    std::optional<QString> m_errorMessage;
    // Shown in place of no error until the profiles are changed.
    std::optional<QString> m_profilesProblem;
    QList<CodexAccountProfile> m_profiles;
    QString m_codexPath;
    qint64 m_refreshIntervalMinutes = 0;
    bool m_launchAtLoginEnabled = false;
    bool m_showsRemainingInTrayIcon = false;
    qint64 m_usageWeekOffset = 0;
    AlertSettings m_alertSettings;
    AlertMemory m_alertMemory;
    PaceReadings m_paceReadings;
    QHash<QString, ResetCreditUse> m_resetCreditUses;
    ResetCreditSpending m_resetCredits;
    CreditDetailSchedule m_creditDetails;
    // Whether the running refresh reads every account, and what was asked while it ran.
    bool m_readingEveryAccount = false;
    bool m_refreshQueued = false;
    QSet<QString> m_accountsQueued;
    std::unique_ptr<MonitoringLoop> m_monitoring;
    std::unique_ptr<TurnWatcher> m_turnWatcher;
    // Last, so that it is destroyed first: its saves finish while everything else still stands.
    BackgroundSaves m_saves;
};
