#pragma once
// Reads an account again seconds after a Codex turn in its folder: watches the sessions of every
// profile and asks the model to read that one account once a burst of writes has settled. An
// account that cannot be watched is read by the periodic refresh only; the log says once why.

#include "BurstDebounce.h"
#include "SessionWriteWatch.h"
#include "WaitTimer.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class AppModel;

class TurnWatcher : public QObject {
public:
    // Follows the model's profiles from now on.
    TurnWatcher(AppModel& model, const Clock& clock, WaitTimerFactory waitTimers,
                SessionWriteWatch::AddWatch addWatch = SessionWriteWatch::systemAddWatch());
    ~TurnWatcher() override;

    // The folder the Codex CLI uses for this profile: its own, else the one the CLI picks when
    // started without CODEX_HOME from Meterly's environment ($CODEX_HOME, else ~/.codex).
    static QString codexHomeOf(const CodexAccountProfile& profile);

private:
    struct Account {
        QString home;
        std::unique_ptr<SessionWriteWatch> watch;
        // Made at the first write, so that an idle account holds no timer.
        std::unique_ptr<BurstDebounce> debounce;
    };

    void followProfiles();
    void watch(const CodexAccountProfile& profile);
    void onSessionWritten(const QString& profileId);

    AppModel& m_model;
    const Clock& m_clock;
    WaitTimerFactory m_waitTimers;
    SessionWriteWatch::AddWatch m_addWatch;
    std::map<QString, Account> m_accounts;
};
