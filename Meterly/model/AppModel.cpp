#include "AppModel.h"

#include "AppSettings.h"
#include "CodexAppServerClient.h"
#include "CodexUsageWeek.h"
#include "MonitoringLoop.h"
#include "RefreshRun.h"
#include "SharedSnapshotStore.h"
#include "UserCalendar.h"
#include "WidgetCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {

QString executableNotFoundMessage()
{
    return CodexAppServerError::executableNotFound().errorDescription();
}

bool hasAnyLimits(const CodexDashboardSnapshot& dashboard)
{
    return std::any_of(dashboard.accounts.cbegin(), dashboard.accounts.cend(),
                       [](const CodexAccountSnapshot& account) { return account.limits; });
}

} // namespace

AppModel::AppModel(const Clock& clock, WaitTimerFactory waitTimers, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_waitTimers(std::move(waitTimers))
    , m_loginItem(QCoreApplication::applicationFilePath())
    , m_dashboard(SharedSnapshotStore::loadDashboard())
    , m_profiles(AppSettings::loadProfiles())
    , m_codexPath(AppSettings::loadExecutablePath().value_or(
          findCodexExecutable(std::nullopt).value_or(QString())))
    , m_refreshIntervalMinutes(AppSettings::loadRefreshIntervalMinutes())
    , m_launchAtLoginEnabled(m_loginItem.isEnabled())
    , m_showsRemainingInTrayIcon(AppSettings::loadShowsRemainingInTrayIcon())
{
    if (m_dashboard)
        m_usageWeekOffset = clampedWeekOffset(*m_dashboard, SharedSnapshotStore::loadWeekOffset());
    if (AppSettings::storedProfilesUnreadable())
        m_profilesProblem = m_errorMessage = kUnreadableProfilesMessage;
}

AppModel::~AppModel() = default;

template <class T> void AppModel::assign(T& member, T value, void (AppModel::*changedSignal)())
{
    Q_EMIT willChange();
    member = std::move(value);
    Q_EMIT(this->*changedSignal)();
    Q_EMIT changed();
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

template <class T>
bool AppModel::keptUnlessSaved(const Expected<std::monostate, QString>& saved, T& member,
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
    if (!keptUnlessSaved(AppSettings::saveProfiles(profiles), m_profiles,
                         &AppModel::profilesChanged))
        return false;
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
    assign(m_refreshIntervalMinutes, minutes, &AppModel::refreshIntervalMinutesChanged);
    restartMonitoring();
}

void AppModel::setShowsRemainingInTrayIcon(bool shows)
{
    assign(m_showsRemainingInTrayIcon, shows, &AppModel::showsRemainingInTrayIconChanged);
    AppSettings::saveShowsRemainingInTrayIcon(shows);
}

void AppModel::setProfiles(const QList<CodexAccountProfile>& profiles)
{
    assignProfiles(profiles);
}

void AppModel::findCodexAutomatically()
{
    const auto found = findCodexExecutable(std::nullopt);
    if (!found) {
        setErrorMessage(executableNotFoundMessage());
        return;
    }
    if (assignCodexPath(*found))
        setErrorMessage(std::nullopt);
}

qint64 AppModel::clampedWeekOffset(const CodexDashboardSnapshot& dashboard, qint64 offset) const
{
    return clampWeekOffset(dashboard, offset, *currentCalendar(), m_clock.now());
}

void AppModel::moveUsageWeek(qint64 step)
{
    if (!m_dashboard || !m_dashboard->hasUsageData())
        return;
    const qint64 moved = clampedWeekOffset(*m_dashboard, m_usageWeekOffset + step);
    if (moved == m_usageWeekOffset)
        return;
    setUsageWeekOffset(moved);
    SharedSnapshotStore::saveWeekOffset(moved);
    WidgetCenter::reloadTimelines(WidgetCenter::kMeterlyWidgetKind);
}

void AppModel::syncUsageWeekOffset()
{
    if (!m_dashboard) {
        setUsageWeekOffset(0);
        return;
    }
    const qint64 stored = clampedWeekOffset(*m_dashboard, SharedSnapshotStore::loadWeekOffset());
    if (stored != m_usageWeekOffset)
        setUsageWeekOffset(stored);
}

void AppModel::refresh()
{
    if (m_isRefreshing)
        return;
    setIsRefreshing(true);
    setErrorMessage(m_profilesProblem);

    const auto executable = findCodexExecutable(m_codexPath);
    if (!executable) {
        setErrorMessage(executableNotFoundMessage());
        endRefresh();
        return;
    }
    if (*executable != m_codexPath)
        assignCodexPath(*executable);

    const QList<CodexAccountProfile> profiles = m_profiles;
    auto previousById = accountsById(m_dashboard);
    auto* run = new RefreshRun(
        CodexAppServerClient(*executable), profiles, previousById,
        [this, profiles, previousById](QHash<QString, AccountRefreshOutcome> outcomes) {
            finishRefresh(profiles, outcomes, previousById);
        },
        this);
    connect(this, &AppModel::refreshFinished, run, &QObject::deleteLater);
}

void AppModel::finishRefresh(const QList<CodexAccountProfile>& profiles,
                             const QHash<QString, AccountRefreshOutcome>& outcomes,
                             const QHash<QString, CodexAccountSnapshot>& previousById)
{
    // An account removed while the reads ran must not come back with their results.
    QList<CodexAccountProfile> kept = profiles;
    kept.removeIf([this](const CodexAccountProfile& read) {
        return std::none_of(m_profiles.cbegin(), m_profiles.cend(),
                            [&](const CodexAccountProfile& p) { return p.id == read.id; });
    });
    const CodexDashboardSnapshot dashboard =
        mergeRefreshOutcomes(kept, outcomes, previousById, m_clock.now());
    if (const auto saved = SharedSnapshotStore::saveDashboard(dashboard); !saved) {
        setErrorMessage(saved.error());
        endRefresh();
        return;
    }
    setDashboard(dashboard);
    const qint64 offset = clampedWeekOffset(dashboard, m_usageWeekOffset);
    if (offset != m_usageWeekOffset) {
        setUsageWeekOffset(offset);
        SharedSnapshotStore::saveWeekOffset(offset);
    }
    if (!hasAnyLimits(dashboard))
        setErrorMessage(kNothingRefreshedMessage);
    WidgetCenter::reloadTimelines(WidgetCenter::kMeterlyWidgetKind);
    endRefresh();
}

void AppModel::endRefresh()
{
    setIsRefreshing(false);
    Q_EMIT refreshFinished();
}

void AppModel::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = std::make_unique<MonitoringLoop>(*this, m_waitTimers());
}

void AppModel::restartMonitoring()
{
    m_monitoring.reset();
    startMonitoring();
}

void AppModel::addAccountFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(folder);
    const bool configured =
        std::any_of(m_profiles.cbegin(), m_profiles.cend(),
                    [&](const CodexAccountProfile& p) { return p.expandedCodexHome() == path; });
    if (configured) {
        setErrorMessage(kAlreadyConfiguredMessage);
        return;
    }
    QString name = QFileInfo(path).fileName();
    name.replace(QStringLiteral(".codex"), QStringLiteral("Codex"));
    QList<CodexAccountProfile> profiles = m_profiles;
    profiles.append({QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, path});
    if (assignProfiles(std::move(profiles)))
        refresh();
}

void AppModel::removeProfile(const QString& id)
{
    if (id == CodexAccountProfile::kDefaultId)
        return;
    QList<CodexAccountProfile> profiles = m_profiles;
    profiles.removeIf([&](const CodexAccountProfile& p) { return p.id == id; });
    if (!assignProfiles(std::move(profiles)) || !m_dashboard)
        return;

    CodexDashboardSnapshot dashboard{m_clock.now(), m_dashboard->accounts};
    dashboard.accounts.removeIf([&](const CodexAccountSnapshot& a) { return a.id == id; });
    // A failed write only leaves the widget one refresh behind.
    SharedSnapshotStore::saveDashboard(dashboard);
    setDashboard(dashboard);
    setUsageWeekOffset(clampedWeekOffset(dashboard, m_usageWeekOffset));
    SharedSnapshotStore::saveWeekOffset(m_usageWeekOffset);
    WidgetCenter::reloadTimelines(WidgetCenter::kMeterlyWidgetKind);
}

void AppModel::setLaunchAtLogin(bool enabled)
{
    const auto result = enabled ? m_loginItem.registerItem() : m_loginItem.unregisterItem();
    if (!result)
        setErrorMessage(kLaunchAtLoginFailedPrefix + result.error());
    setLaunchAtLoginEnabled(m_loginItem.isEnabled());
}
