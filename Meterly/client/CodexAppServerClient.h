#pragma once
// The Codex app-server client: one short `codex app-server` conversation per read. Reads run on
// the caller's event loop (QProcess, no threads) and never block it.

#include "AccountAndLimitsRead.h"
#include "CodexAppServerError.h"
#include "CodexExecutableSearch.h"
#include "CodexLaunch.h"
#include "ResetCreditConsume.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class AppServerSession;

// A running read. cancel() ends it with ReadCancelled once its child has been asked to stop;
// dropping the handle does not cancel.
class ReadHandle {
public:
    ReadHandle() = default;
    explicit ReadHandle(std::shared_ptr<AppServerSession> session);
    void cancel();

private:
    std::weak_ptr<AppServerSession> m_session;
};

class CodexAppServerClient {
public:
    template <class T> using Completion = std::function<void(Expected<T, ReadFailure>)>;

    // Reads through the native binary when the executable is the npm launcher; when that binary
    // cannot be used, the launcher runs, and the log says why once.
    explicit CodexAppServerClient(QString executablePath);
    const QString& executablePath() const { return m_executablePath; }
    const CodexLaunch& launch() const { return m_launch; }

    // Who is signed in and the account's rate limits. `done` is called exactly once, later, on
    // this thread's event loop, unless `context` is destroyed first. Without the credits'
    // details the snapshot lists no reset credit, only their count.
    ReadHandle fetchAccount(const CodexAccountProfile& profile, std::chrono::milliseconds timeout,
                            QObject* context, Completion<CodexAccountSnapshot> done,
                            ResetCreditDetails details = ResetCreditDetails::Included) const;

    // Daily token counts and lifetime usage counters.
    ReadHandle fetchUsage(const CodexAccountProfile& profile, std::chrono::milliseconds timeout,
                          QObject* context, Completion<CodexUsageSnapshot> done) const;

    // Spends one reset credit of the account, as the request names it.
    ReadHandle useResetCredit(const CodexAccountProfile& profile, const ResetCreditRequest& request,
                              std::chrono::milliseconds timeout, QObject* context,
                              Completion<ResetCreditOutcome> done) const;

private:
    QString m_executablePath;
    CodexLaunch m_launch;
};
