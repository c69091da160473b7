/*
 * Runs one app-server session for each request about an account. The launch is worked out once, in
 * the constructor, and reused; each public method then picks the exchange to hold, and startRead
 * prepares the session in the profile's Codex home and hands it to runWithDeadline. Results and
 * failures go to the caller's completion, while the returned handle serves just to cancel.
 */
#include "CodexAppServerClient.h"

#include "AccountAndLimitsRead.h"
#include "AppServerSession.h"
#include "TokenUsageRead.h"

#include <QMutex>
#include <QSet>

ReadHandle::ReadHandle(std::shared_ptr<AppServerSession> session)
    : m_session(std::move(session))
{
}

// The handle holds the session weakly, so cancelling an empty handle, or one whose session is
// already gone, does nothing.
void ReadHandle::cancel()
{
    if (const auto session = m_session.lock())
        session->stop();
}

namespace {

// Every refresh makes a client; the same reason is logged once per run of the program.
void logFallbackOnce(const QString& executable, const QString& reason)
{
    static QMutex mutex;
    static QSet<QString> logged;
    const QString line =
        QStringLiteral("Reading through the npm launcher %1, not its native binary: %2")
            .arg(executable, reason);
    // Taken before the lookup and held through the insert; otherwise two threads could both miss
    // the line and log it twice.
    const QMutexLocker lock(&mutex);
    if (logged.contains(line))
        return;
    logged.insert(line);
    qInfo("%s", qUtf8Printable(line));
}

} // namespace

// The parameter is moved from first, so the launch is computed from the member; m_executablePath
// must stay declared before m_launch.
CodexAppServerClient::CodexAppServerClient(QString executablePath)
    : m_executablePath(std::move(executablePath))
    , m_launch(codexLaunchFor(m_executablePath, QProcessEnvironment::systemEnvironment()))
{
    if (m_launch.fallbackReason)
        logFallbackOnce(m_executablePath, *m_launch.fallbackReason);
}

namespace {

template <class T>
ReadHandle startRead(const CodexLaunch& launch, const CodexAccountProfile& profile,
                     std::chrono::milliseconds timeout, QObject* context, SessionRead<T> read,
                     CodexAppServerClient::Completion<T> done)
{
    auto session = prepareSession(launch, profile.expandedCodexHome());
    if (!session) {
        // Queued even though the failure is already known, so that done never runs inside the
        // caller's own call, before it has the handle. Qt drops the queued call if context is
        // destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done), error = session.error()] {
                done(unexpected(ReadFailure(error)));
            },
            Qt::QueuedConnection);
        return {};
    }
    runWithDeadline(session.value(), timeout, std::move(read), context, std::move(done));
    return ReadHandle(session.value());
}

} // namespace

ReadHandle CodexAppServerClient::fetchAccount(const CodexAccountProfile& profile,
                                              std::chrono::milliseconds timeout, QObject* context,
                                              Completion<CodexAccountSnapshot> done,
                                              ResetCreditDetails details) const
{
    // Takes copies of the profile's id and name, because the read finishes after this method has
    // returned and the profile reference may be dead by then. A failure passes through unchanged.
    auto toAccount = [id = profile.id, name = profile.name,
                      done = std::move(done)](Expected<FetchedAccount, ReadFailure> fetched) {
        if (!fetched) {
            done(unexpected(fetched.error()));
            return;
        }
        done(CodexAccountSnapshot{id, name, fetched->email, fetched->limits, std::nullopt,
                                  std::nullopt});
    };
    return startRead<FetchedAccount>(m_launch, profile, timeout, context,
                                     readAccountAndLimits(details), std::move(toAccount));
}

ReadHandle CodexAppServerClient::fetchUsage(const CodexAccountProfile& profile,
                                            std::chrono::milliseconds timeout, QObject* context,
                                            Completion<CodexUsageSnapshot> done) const
{
    return startRead<CodexUsageSnapshot>(m_launch, profile, timeout, context, readUsage(),
                                         std::move(done));
}

ReadHandle CodexAppServerClient::useResetCredit(const CodexAccountProfile& profile,
                                                const ResetCreditRequest& request,
                                                std::chrono::milliseconds timeout, QObject* context,
                                                Completion<ResetCreditOutcome> done) const
{
    return startRead<ResetCreditOutcome>(m_launch, profile, timeout, context,
                                         consumeResetCredit(request), std::move(done));
}
