#include "CodexAppServerClient.h"

#include "AccountAndLimitsRead.h"
#include "AppServerSession.h"
#include "TokenUsageRead.h"

ReadHandle::ReadHandle(std::shared_ptr<AppServerSession> session)
    : m_session(std::move(session))
{
}

void ReadHandle::cancel()
{
    if (const auto session = m_session.lock())
        session->stop();
}

CodexAppServerClient::CodexAppServerClient(QString executablePath)
    : m_executablePath(std::move(executablePath))
{
}

namespace {

template <class T>
ReadHandle startRead(const QString& executablePath, const CodexAccountProfile& profile,
                     std::chrono::milliseconds timeout, QObject* context, SessionRead<T> read,
                     CodexAppServerClient::Completion<T> done)
{
    auto session = prepareSession(executablePath, profile.expandedCodexHome());
    if (!session) {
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
                                              Completion<CodexAccountSnapshot> done) const
{
    auto toAccount = [id = profile.id, name = profile.name,
                      done = std::move(done)](Expected<FetchedAccount, ReadFailure> fetched) {
        if (!fetched) {
            done(unexpected(fetched.error()));
            return;
        }
        done(CodexAccountSnapshot{id, name, fetched->email, fetched->limits, std::nullopt,
                                  std::nullopt});
    };
    return startRead<FetchedAccount>(m_executablePath, profile, timeout, context,
                                     readAccountAndLimits(), std::move(toAccount));
}

ReadHandle CodexAppServerClient::fetchUsage(const CodexAccountProfile& profile,
                                            std::chrono::milliseconds timeout, QObject* context,
                                            Completion<CodexUsageSnapshot> done) const
{
    return startRead<CodexUsageSnapshot>(m_executablePath, profile, timeout, context, readUsage(),
                                         std::move(done));
}

ReadHandle CodexAppServerClient::useResetCredit(const CodexAccountProfile& profile,
                                                const ResetCreditRequest& request,
                                                std::chrono::milliseconds timeout, QObject* context,
                                                Completion<ResetCreditOutcome> done) const
{
    return startRead<ResetCreditOutcome>(m_executablePath, profile, timeout, context,
                                         consumeResetCredit(request), std::move(done));
}
