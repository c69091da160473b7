/*
 * Links the session watch of each profile to a refresh of that one account. followProfiles() runs
 * at construction and whenever the profiles change, and keeps m_accounts in step with the model. A
 * write seen by a watch goes to the account's BurstDebounce, whose due signal asks the model for
 * the refresh.
 */
#include "TurnWatcher.h"

#include "AppModel.h"

#include <QDir>
#include <QHash>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTurns, "meterly.turns")
}

TurnWatcher::TurnWatcher(AppModel& model, const Clock& clock, WaitTimerFactory waitTimers,
                         SessionWriteWatch::AddWatch addWatch)
    : m_model(model)
    , m_clock(clock)
    , m_waitTimers(std::move(waitTimers))
    , m_addWatch(std::move(addWatch))
{
    connect(&m_model, &AppModel::profilesChanged, this, &TurnWatcher::followProfiles);
    followProfiles();
}

TurnWatcher::~TurnWatcher() = default;

QString TurnWatcher::codexHomeOf(const CodexAccountProfile& profile)
{
    if (const auto home = profile.expandedCodexHome())
        return *home;
    // A variable that is set but empty counts as not set.
    const QString inherited = qEnvironmentVariable("CODEX_HOME");
    return inherited.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex") : inherited;
}

void TurnWatcher::followProfiles()
{
    QHash<QString, QString> homes;
    for (const CodexAccountProfile& profile : m_model.profiles())
        homes.insert(profile.id, codexHomeOf(profile));
    // A removed account, or one given another folder, takes its watches with it.
    std::erase_if(m_accounts, [&](const auto& account) {
        // An id that is gone yields a null string, which differs from the stored folder path, so
        // one comparison covers both removal and a changed folder.
        return homes.value(account.first) != account.second.home;
    });
    for (const CodexAccountProfile& profile : m_model.profiles()) {
        // An account whose folder is unchanged keeps its watch and any burst in progress, even if
        // its name was edited.
        if (!m_accounts.contains(profile.id))
            watch(profile);
    }
}

void TurnWatcher::watch(const CodexAccountProfile& profile)
{
    Account& account = m_accounts[profile.id];
    account.home = codexHomeOf(profile);
    account.watch = std::make_unique<SessionWriteWatch>(account.home, m_addWatch);
    // Copied for the lambda, which outlives the reference to the profile.
    const QString id = profile.id;
    connect(account.watch.get(), &SessionWriteWatch::sessionWritten, this,
            [this, id] { onSessionWritten(id); });
    connect(account.watch.get(), &SessionWriteWatch::failed, this,
            [name = profile.name, home = account.home](const QString& reason) {
                qCWarning(lcTurns).noquote()
                    << QStringLiteral("Not watching the Codex folder of %1 (%2) for turns; it is "
                                      "read at every refresh interval only: %3")
                           .arg(name, home, reason);
            });
    // Comes after both connections, because start() can emit failed() before it returns.
    account.watch->start();
}

void TurnWatcher::onSessionWritten(const QString& profileId)
{
    // The entry must exist: it owns the watch that sent the signal, so at() finds it.
    Account& account = m_accounts.at(profileId);
    if (!account.debounce) {
        account.debounce = std::make_unique<BurstDebounce>(m_clock, m_waitTimers());
        connect(account.debounce.get(), &BurstDebounce::due, this,
                [this, profileId] { m_model.refreshAccount(profileId); });
    }
    account.debounce->noteWrite();
}
