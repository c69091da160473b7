#pragma once
// The Codex app-server client: one short `codex app-server` conversation per read. Reads run on
// the caller's event loop (QProcess, no threads) and never block it.

#include "CodexAppServerError.h"
#include "CodexExecutableSearch.h"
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

    explicit CodexAppServerClient(QString executablePath);
    const QString& executablePath() const { return m_executablePath; }

    // Who is signed in and the account's rate limits. `done` is called exactly once, later, on
    // this thread's event loop, unless `context` is destroyed first.
    ReadHandle fetchAccount(const CodexAccountProfile& profile, std::chrono::milliseconds timeout,
                            QObject* context, Completion<CodexAccountSnapshot> done) const;

    // Daily token counts and lifetime usage counters.
    ReadHandle fetchUsage(const CodexAccountProfile& profile, std::chrono::milliseconds timeout,
                          QObject* context, Completion<CodexUsageSnapshot> done) const;

    // Spends one reset credit of the account, as the request names it.
    ReadHandle useResetCredit(const CodexAccountProfile& profile, const ResetCreditRequest& request,
                              std::chrono::milliseconds timeout, QObject* context,
                              Completion<ResetCreditOutcome> done) const;

private:
    QString m_executablePath;
};
