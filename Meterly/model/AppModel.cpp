/*
 * Keeps the state the views show, saves changes to it, and runs the refreshes that renew it. A
 * settings change is written to disk first and taken over in memory only when the write succeeded.
 * A refresh goes from startRefresh through a RefreshRun to finishRefresh, which merges the
 * outcomes and saves them in the background, then to keepRefreshedDashboard, which publishes them.
 * Every path ends in endRefresh. Only one refresh runs at a time: m_isRefreshing guards that, and
 * m_refreshQueued and m_accountsQueued hold what must follow.
 */
#include "AppModel.h"

#include "AppSettings.h"
#include "MonitoringLoop.h"
#include "RefreshRun.h"
#include "TurnWatcher.h"
#include "client/CodexAppServerClient.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/CodexUsageWeek.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>

#include <algorithm>

namespace {

// Gives a refresh, the automatic search and the spending of a credit the same wording.
QString executableNotFoundMessage()
{
    return CodexAppServerError::executableNotFound().errorDescription();
}

} // namespace

// Members are initialised in the order the header declares them, so m_autostartEntry exists by the
// time m_launchAtLoginEnabled asks it. Nothing can be connected yet, so the members are set
// directly, without signals.
AppModel::AppModel(const Clock& clock, WaitTimerFactory waitTimers, ReadTimeouts readTimeouts,
                   QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_waitTimers(std::move(waitTimers))
    , m_readTimeouts(readTimeouts)
    , m_autostartEntry(QCoreApplication::applicationFilePath())
    , m_dashboard(SharedSnapshotStore::loadDashboard())
    , m_profiles(AppSettings::loadProfiles())
    , m_codexPath(AppSettings::loadExecutablePath().value_or(
          findCodexExecutable(std::nullopt).value_or(QString())))
    , m_refreshIntervalMinutes(AppSettings::loadRefreshIntervalMinutes())
    , m_launchAtLoginEnabled(m_autostartEntry.isEnabled())
    , m_showsRemainingInTrayIcon(AppSettings::loadShowsRemainingInTrayIcon())
    , m_alertSettings(AppSettings::loadAlertSettings())
    , m_alertMemory(AppSettings::loadAlertMemory())
    , m_paceReadings(AppSettings::loadPaceReadings())
{
    // The stored offset was valid for the time it was saved; weeks may have passed since, so it is
    // clamped again. Without a dashboard there is nothing to clamp against and the offset stays 0.
    if (m_dashboard)
        m_usageWeekOffset = clampedWeekOffset(*m_dashboard, SharedSnapshotStore::loadWeekOffset());
    // Kept twice on purpose: m_errorMessage is what shows now, while m_profilesProblem brings the
    // notice back when startRefresh resets the error.
    if (AppSettings::storedProfilesUnreadable())
        m_profilesProblem = m_errorMessage = kUnreadableProfilesMessage;
}

// Defined here because the header only forward-declares MonitoringLoop and TurnWatcher, and
// unique_ptr needs their full types to delete them.
AppModel::~AppModel() = default;

// Stores the value before it emits, so a slot that reads the property back gets the new value. It
// does not compare old and new; callers that want no signal for an unchanged value check first.
template <class T> void AppModel::assign(T& member, T value, void (AppModel::*changedSignal)())
{
    member = std::move(value);
    Q_EMIT(this->*changedSignal)();
}

void AppModel::setDashboard(std::optional<CodexDashboardSnapshot> dashboard)
{
    assign(m_dashboard, std::move(dashboard), &AppModel::dashboardChanged);
}

void AppModel::setIsRefreshing(bool refreshing)
{
    assign(m_isRefreshing, refreshing, &AppModel::isRefreshingChanged);
}

void AppModel::setErrorMessage(std::optional<QString> message)
{
    assign(m_errorMessage, std::move(message), &AppModel::errorMessageChanged);
}

void AppModel::setLaunchAtLoginEnabled(bool enabled)
{
    assign(m_launchAtLoginEnabled, enabled, &AppModel::launchAtLoginEnabledChanged);
}

void AppModel::setUsageWeekOffset(qint64 offset)
{
    assign(m_usageWeekOffset, offset, &AppModel::usageWeekOffsetChanged);
}

// Turns the result of a save into a go-ahead. On success it leaves the member alone, and the
// caller assigns the new value; on failure it shows the reason and returns false, so memory and
// file both stay at the old value.
template <class T>
bool AppModel::keptUnlessSaved(const Expected<void, QString>& saved, T& member,
                               void (AppModel::*changedSignal)())
{
    if (saved)
        return true;
    // Told again, so that a view already showing the user's edit goes back to what is stored.
    assign(member, T(member), changedSignal);
    setErrorMessage(saved.error());
    return false;
}

bool AppModel::assignProfiles(QList<CodexAccountProfile> profiles)
{
    // The save has to come before the move further down, which empties the list.
    if (!keptUnlessSaved(AppSettings::saveProfiles(profiles), m_profiles,
                         &AppModel::profilesChanged))
        return false;
    // The save has just replaced the unreadable text, so later refreshes must not bring the notice
    // back. A message already showing stays until the next change of the error.
    m_profilesProblem.reset();
    assign(m_profiles, std::move(profiles), &AppModel::profilesChanged);
    return true;
}

bool AppModel::assignCodexPath(QString path)
{
    if (!keptUnlessSaved(AppSettings::saveExecutablePath(path), m_codexPath,
                         &AppModel::codexPathChanged))
        return false;
    assign(m_codexPath, std::move(path), &AppModel::codexPathChanged);
    return true;
}

void AppModel::setCodexPath(const QString& path)
{
    assignCodexPath(path);
}

void AppModel::setRefreshIntervalMinutes(qint64 minutes)
{
    if (!keptUnlessSaved(AppSettings::saveRefreshIntervalMinutes(minutes), m_refreshIntervalMinutes,
                         &AppModel::refreshIntervalMinutesChanged))
        return;
    // Assigned before the restart, so the new loop finds the new interval in the model. The
    // restart also starts monitoring when it was not running before.
    assign(m_refreshIntervalMinutes, minutes, &AppModel::refreshIntervalMinutesChanged);
    restartMonitoring();
}

void AppModel::setShowsRemainingInTrayIcon(bool shows)
{
    if (keptUnlessSaved(AppSettings::saveShowsRemainingInTrayIcon(shows),
                        m_showsRemainingInTrayIcon, &AppModel::showsRemainingInTrayIconChanged))
        assign(m_showsRemainingInTrayIcon, shows, &AppModel::showsRemainingInTrayIconChanged);
}

void AppModel::setProfiles(const QList<CodexAccountProfile>& profiles)
{
    assignProfiles(profiles);
}

void AppModel::setAlertSettings(const AlertSettings& settings)
{
    if (keptUnlessSaved(AppSettings::saveAlertSettings(settings), m_alertSettings,
                        &AppModel::alertSettingsChanged))
        assign(m_alertSettings, settings, &AppModel::alertSettingsChanged);
}

std::optional<double> AppModel::runsOutAt(const QString& accountId,
                                          const CodexLimitWindow& window) const
{
    // Uses the readings of the last published refresh, projected from the present moment, so the
    // answer can change between two refreshes.
    return m_paceReadings.forecast(accountId, window, m_clock.now());
}

// Searches again on each call. Unlike startRefresh, it does not store a path that differs from the
// configured one.
std::optional<CodexProgram> AppModel::codexProgram() const
{
    const auto executable = findCodexExecutable(m_codexPath);
    if (!executable)
        return std::nullopt;
    const CodexLaunch launch = CodexAppServerClient(*executable).launch();
    return CodexProgram{launch.program, launch.fromNpmPackage};
}

void AppModel::findCodexAutomatically()
{
    // Passing no path keeps the configured one out of the search. If nothing is found, the
    // configured path stays as it was.
    const auto found = findCodexExecutable(std::nullopt);
    if (!found) {
        setErrorMessage(executableNotFoundMessage());
        return;
    }
    // The error is cleared only after a successful save; otherwise it would wipe the reason
    // keptUnlessSaved has just shown.
    if (assignCodexPath(*found))
        setErrorMessage(std::nullopt);
}

// The result depends on the calendar and the current time as well as on the dashboard, so an
// offset that was valid earlier may come back changed.
qint64 AppModel::clampedWeekOffset(const CodexDashboardSnapshot& dashboard, qint64 offset) const
{
    return clampWeekOffset(dashboard, offset, *currentCalendar(), m_clock.now());
}

void AppModel::moveUsageWeek(qint64 step)
{
    if (!m_dashboard || !m_dashboard->hasUsageData())
        return;
    // Clamping first makes a step past the edge a no-op. If the offset is 2, the step 1 and the
    // clamp gives 2 again, the method returns without a signal or a write.
    const qint64 moved = clampedWeekOffset(*m_dashboard, m_usageWeekOffset + step);
    if (moved == m_usageWeekOffset)
        return;
    // The view moves at once; the write follows in the background with its own copy of the number.
    setUsageWeekOffset(moved);
    // A failed write leaves only the widget on the old week; the next refresh's write of the
    // dashboard to the same store reports a store that cannot be written.
    m_saves.run([moved] { return SharedSnapshotStore::saveWeekOffset(moved); },
                [](const Expected<void, QString>&) {
                    TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
                });
}

void AppModel::syncUsageWeekOffset()
{
    if (!m_dashboard) {
        setUsageWeekOffset(0);
        return;
    }
    // Compared before assigning, so a view that calls this often gets a signal only when the
    // widget really moved the week. The clamped value is not written back.
    const qint64 stored = clampedWeekOffset(*m_dashboard, SharedSnapshotStore::loadWeekOffset());
    if (stored != m_usageWeekOffset)
        setUsageWeekOffset(stored);
}

void AppModel::refresh()
{
    if (m_isRefreshing) {
        // A refresh of some accounts leaves the others to this one.
        if (!m_readingEveryAccount)
            m_refreshQueued = true;
        return;
    }
    startRefresh(m_profiles, true);
}

void AppModel::refreshAccount(const QString& profileId)
{
    const auto profile =
        std::find_if(m_profiles.cbegin(), m_profiles.cend(),
                     [&](const CodexAccountProfile& p) { return p.id == profileId; });
    // An id without a profile, such as one removed since the request was made, is ignored.
    if (profile == m_profiles.cend())
        return;
    if (m_isRefreshing) {
        // A read of this account that runs may have started before what asks for this one.
        if (!m_readingEveryAccount)
            m_accountsQueued.insert(profileId);
        return;
    }
    startRefresh({*profile}, false);
}

// Callers check m_isRefreshing first; this method does not. It may end the refresh before it
// returns, when no executable is found, and otherwise returns while the reads run.
void AppModel::startRefresh(const QList<CodexAccountProfile>& profiles, bool everyAccount)
{
    m_readingEveryAccount = everyAccount;
    // Requests for these accounts are met by this read. They can still be queued here, because
    // endRefresh hands its follow-up to the event loop and another refresh may start before that
    // arrives.
    for (const CodexAccountProfile& profile : profiles)
        m_accountsQueued.remove(profile.id);
    if (everyAccount) {
        m_refreshQueued = false;
        m_accountsQueued.clear();
    }
    setIsRefreshing(true);
    // Normally this clears the last error, as m_profilesProblem is empty; after an unreadable
    // account list it puts that notice back.
    setErrorMessage(m_profilesProblem);

    const auto executable = findCodexExecutable(m_codexPath);
    if (!executable) {
        setErrorMessage(executableNotFoundMessage());
        // Even this early exit goes through endRefresh, so refreshFinished follows and queued
        // requests are not stranded.
        endRefresh();
        return;
    }
    // The search may settle on another path than the configured one, which is then stored. If
    // storing fails, the error shows but this refresh still uses the executable it found.
    if (*executable != m_codexPath)
        assignCodexPath(*executable);

    // A copy from the start of the refresh, handed to the callback by value, since m_dashboard may
    // change while the reads run.
    auto previousById = accountsById(m_dashboard);
    QSet<QString> detailsLeftOut;
    for (const CodexAccountProfile& profile : profiles) {
        const auto previous = previousById.constFind(profile.id);
        // An account without an earlier snapshot has no credit details to fall back on, so it is
        // never left out.
        if (previous != previousById.cend() &&
            m_creditDetails.mayLeaveOut(*previous, m_clock.now()))
            detailsLeftOut.insert(profile.id);
    }
    auto* run = new RefreshRun(
        CodexAppServerClient(*executable), m_readTimeouts, profiles, previousById, detailsLeftOut,
        [this, profiles, everyAccount,
         previousById](QHash<QString, AccountRefreshOutcome> outcomes) {
            finishRefresh(profiles, everyAccount, outcomes, previousById);
        },
        this);
    // Refreshes do not overlap, so the next refreshFinished belongs to this run. Deletion waits
    // for the event loop, and the parent deletes the run if the model goes first.
    connect(this, &AppModel::refreshFinished, run, &QObject::deleteLater);
}

void AppModel::finishRefresh(const QList<CodexAccountProfile>& profiles, bool everyAccount,
                             const QHash<QString, AccountRefreshOutcome>& outcomes,
                             const QHash<QString, CodexAccountSnapshot>& previousById)
{
    // An account removed while the reads ran must not come back with their results.
    QList<CodexAccountProfile> kept = profiles;
    // Checked against the profiles as they are now. If A and B were read and B was removed
    // meanwhile, only A is kept.
    kept.removeIf([this](const CodexAccountProfile& read) {
        return std::none_of(m_profiles.cbegin(), m_profiles.cend(),
                            [&](const CodexAccountProfile& p) { return p.id == read.id; });
    });
    const double now = m_clock.now();
    for (const AccountRefreshOutcome& outcome : outcomes)
        m_creditDetails.noteOutcome(outcome, now);
    CodexDashboardSnapshot dashboard = mergeRefreshOutcomes(kept, outcomes, previousById, now);
    // A partial read yields only its own accounts; the others are taken from the current
    // dashboard, or publishing would drop them.
    if (!everyAccount)
        dashboard = withAccountsRead(m_profiles, m_dashboard, dashboard);
    dashboard.refreshIntervalMinutes = m_refreshIntervalMinutes;
    QSet<QString> readIds;
    for (const CodexAccountProfile& profile : kept)
        readIds.insert(profile.id);
    // Only accounts read in this run count as fresh. Those carried over from the dashboard still
    // hold old numbers, which must not pass for new readings.
    const RefreshRecords records = recordsOf(dashboard, readIds);
    const qint64 offset = clampedWeekOffset(dashboard, m_usageWeekOffset);
    const bool offsetMoved = offset != m_usageWeekOffset;
    // Another process may hold a file's lock for a while: the writes wait off the UI thread, and
    // the refresh ends once they are done, so a caller that waits for its end finds them stored.
    m_saves.run(
        [dashboard, records, offset, offsetMoved]() -> Expected<void, QString> {
            // The dashboard goes first, and a failure ends the job: readings, alert memory and
            // offset are then not written either.
            if (const auto saved = SharedSnapshotStore::saveDashboard(dashboard); !saved)
                return saved;
            // Kept on a best-effort basis: a failed write costs a forecast point or a repeated
            // alert after a restart, and is not worth an error.
            if (records.plan)
                (void)AppSettings::saveReadingsAndAlertMemory(records.readings,
                                                              records.plan->memory);
            else
                (void)AppSettings::savePaceReadings(records.readings);
            // The widget clamps a stale week itself, so this one is best-effort too.
            if (offsetMoved)
                (void)SharedSnapshotStore::saveWeekOffset(offset);
            return {};
        },
        [this, dashboard, records, offset](const Expected<void, QString>& saved) {
            // On failure nothing in memory changes but the error. The alerts are not sent and
            // their memory is not kept, so they stay due.
            if (!saved) {
                setErrorMessage(saved.error());
                endRefresh();
                return;
            }
            keepRefreshedDashboard(dashboard, records, offset);
        });
}

AppModel::RefreshRecords AppModel::recordsOf(const CodexDashboardSnapshot& dashboard,
                                             const QSet<QString>& readIds) const
{
    const double now = m_clock.now();
    // Works on a copy of the readings. The model takes it over only once the dashboard is saved,
    // so a failed refresh leaves no trace in m_paceReadings.
    RefreshRecords records{m_paceReadings, std::nullopt};
    records.readings.record(dashboard, now, readIds);
    // Alerts that no one would show, as on a command line, stay due for the next read that can.
    if (!isSignalConnected(QMetaMethod::fromSignal(&AppModel::alertsDue)))
        return records;
    // The forecasts come from the copy that already holds this read, not from m_paceReadings,
    // which is still one refresh behind.
    records.plan = planAlerts(
        dashboard,
        [&](const QString& accountId, const CodexLimitWindow& window) {
            return records.readings.forecast(accountId, window, now);
        },
        m_alertSettings, m_alertMemory, now);
    return records;
}

void AppModel::keepRefreshedDashboard(const CodexDashboardSnapshot& dashboard,
                                      const RefreshRecords& records, qint64 weekOffset)
{
    // Set before setDashboard, because a slot of dashboardChanged may call runsOutAt, which
    // forecasts from these readings.
    m_paceReadings = records.readings;
    if (records.plan)
        m_alertMemory = records.plan->memory;
    // Published before the offset, so a slot that reacts to the offset finds the dashboard it was
    // clamped for.
    setDashboard(dashboard);
    if (weekOffset != m_usageWeekOffset)
        setUsageWeekOffset(weekOffset);
    if (records.plan && !records.plan->alerts.isEmpty())
        Q_EMIT alertsDue(records.plan->alerts);
    // Older limits kept from earlier reads do not count: the banner says none is current.
    if (dashboard.connectedAccounts() == 0)
        setErrorMessage(kNothingRefreshedMessage);
    TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
    endRefresh();
}

void AppModel::endRefresh()
{
    // Both flags are down before refreshFinished goes out, so a listener can start the next
    // refresh from its slot instead of having the call dropped or queued.
    m_readingEveryAccount = false;
    setIsRefreshing(false);
    Q_EMIT refreshFinished();
    // What a refresh that was running read may predate a spent reset credit or a Codex turn.
    if (m_refreshQueued || !m_accountsQueued.isEmpty())
        QMetaObject::invokeMethod(this, &AppModel::refreshWhatWasAskedMeanwhile,
                                  Qt::QueuedConnection);
}

void AppModel::refreshWhatWasAskedMeanwhile()
{
    // Another refresh got in between. Whatever it does not cover stays queued, and its own
    // endRefresh posts this method again.
    if (m_isRefreshing)
        return;
    // A full refresh covers the single accounts too, and startRefresh then clears both queues.
    if (m_refreshQueued) {
        refresh();
        return;
    }
    // Built from the current profiles rather than from the queued ids, so an account removed
    // meanwhile drops out. With A and B queued and B removed, only A is read.
    QList<CodexAccountProfile> queued = m_profiles;
    queued.removeIf(
        [this](const CodexAccountProfile& p) { return !m_accountsQueued.contains(p.id); });
    // Cleared only after the filter above has used it.
    m_accountsQueued.clear();
    if (!queued.isEmpty())
        startRefresh(queued, false);
}

void AppModel::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = std::make_unique<MonitoringLoop>(*this, m_waitTimers());
    // Created once and kept: restartMonitoring replaces the loop but leaves the watcher in place.
    if (!m_turnWatcher)
        m_turnWatcher = std::make_unique<TurnWatcher>(*this, m_clock, m_waitTimers);
}

void AppModel::restartMonitoring()
{
    // Must be emptied first, as startMonitoring returns at once while a loop exists.
    m_monitoring.reset();
    startMonitoring();
}

void AppModel::addAccountFolder(const QString& folder)
{
    // Removes a trailing slash and resolves dots. Without it the same folder could be added twice,
    // and a path ending in a slash would give an empty name below.
    const QString path = QDir::cleanPath(folder);
    const bool configured =
        std::any_of(m_profiles.cbegin(), m_profiles.cend(),
                    [&](const CodexAccountProfile& p) { return p.expandedCodexHome() == path; });
    if (configured) {
        setErrorMessage(kAlreadyConfiguredMessage);
        return;
    }
    // The last part of the path becomes the name: "/home/me/.codex-work/" is cleaned to
    // "/home/me/.codex-work" and shown as "Codex-work".
    QString name = QFileInfo(path).fileName();
    name.replace(QStringLiteral(".codex"), QStringLiteral("Codex"));
    QList<CodexAccountProfile> profiles = m_profiles;
    // The id is new each time, so a folder that is removed and added again does not pick up what
    // was kept under its old id.
    profiles.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, path});
    if (assignProfiles(std::move(profiles)))
        refresh();
}

void AppModel::removeProfile(const QString& id)
{
    if (id == CodexAccountProfile::kDefaultId)
        return;
    QList<CodexAccountProfile> profiles = m_profiles;
    // Works on a copy, so m_profiles changes only if the save succeeds. A refresh under way then
    // leaves the account out, because finishRefresh checks m_profiles.
    profiles.removeIf([&](const CodexAccountProfile& p) { return p.id == id; });
    if (!assignProfiles(std::move(profiles)) || !m_dashboard)
        return;

    CodexDashboardSnapshot dashboard{m_clock.now(), m_dashboard->accounts,
                                     m_refreshIntervalMinutes};
    dashboard.accounts.removeIf([&](const CodexAccountSnapshot& a) { return a.id == id; });
    // Runs before the dashboard is published, so its listeners no longer find readings of the
    // removed account.
    m_paceReadings.forgetGone(dashboard, m_clock.now());
    setDashboard(dashboard);
    // Without this account the remaining data may span fewer weeks, so the offset is clamped
    // again.
    setUsageWeekOffset(clampedWeekOffset(dashboard, m_usageWeekOffset));
    // A failed write only leaves the widget one refresh behind, and the readings of a removed
    // account are only dropped at the next save: the profile itself was saved.
    m_saves.run(
        [dashboard, readings = m_paceReadings, offset = m_usageWeekOffset] {
            (void)SharedSnapshotStore::saveDashboard(dashboard);
            (void)AppSettings::savePaceReadings(readings);
            return SharedSnapshotStore::saveWeekOffset(offset);
        },
        [](const Expected<void, QString>&) {
            TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
        });
}

void AppModel::setLaunchAtLogin(bool enabled)
{
    const auto result = enabled ? m_autostartEntry.install() : m_autostartEntry.remove();
    if (!result)
        setErrorMessage(kLaunchAtLoginFailedPrefix + result.error());
    // Asks the entry for its real state instead of taking over `enabled`. After a failed install
    // the switch therefore goes back, and the signal is sent even if the value is the same.
    setLaunchAtLoginEnabled(m_autostartEntry.isEnabled());
}

void AppModel::setResetCreditUse(const QString& accountId, ResetCreditUse use)
{
    m_resetCreditUses.insert(accountId, std::move(use));
    Q_EMIT resetCreditUseChanged();
}

void AppModel::useResetCredit(const QString& accountId)
{
    // One attempt at a time for each account; a second click while it runs does nothing.
    if (m_resetCreditUses.value(accountId).running)
        return;
    const auto profile =
        std::find_if(m_profiles.cbegin(), m_profiles.cend(),
                     [&](const CodexAccountProfile& p) { return p.id == accountId; });
    if (profile == m_profiles.cend())
        return;
    const auto executable = findCodexExecutable(m_codexPath);
    if (!executable) {
        setResetCreditUse(
            accountId, {.running = false, .message = executableNotFoundMessage(), .failed = true});
        return;
    }

    // The credits are listed in expiry order, the first to expire first.
    std::optional<QString> creditId;
    // An account the dashboard does not know comes back as an empty snapshot without limits, so
    // creditId stays absent and the spending goes ahead without naming a credit.
    if (const auto account = accountsById(m_dashboard).value(accountId); account.limits) {
        const auto& credits = account.limits->resetCredits;
        if (!credits.isEmpty())
            creditId = credits.constFirst().creditId;
    }
    // Marked as running before the spending starts, since this is what the check at the top relies
    // on.
    setResetCreditUse(accountId, {.running = true, .message = std::nullopt, .failed = false});
    m_resetCredits.spend(*executable, *profile, std::move(creditId), m_readTimeouts.resetCredit,
                         this, [this, accountId](ResetCreditUse use, bool spent) {
                             setResetCreditUse(accountId, std::move(use));
                             if (!spent)
                                 return;
                             // Has to precede the refresh, because startRefresh asks
                             // m_creditDetails which accounts may go without their details.
                             m_creditDetails.requireFullRead(accountId);
                             // The flag is set directly because refresh() drops a call made during
                             // a full read, and that read may have fetched the credits before this
                             // one was spent.
                             if (m_isRefreshing)
                                 m_refreshQueued = true;
                             else
                                 refresh();
                         });
}
