#include "AccountRead.h"

AccountRead::AccountRead(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
                         CodexAccountProfile profile,
                         std::optional<CodexUsageSnapshot> previousUsage, Done done,
                         QObject* parent)
    : QObject(parent)
    , m_profile(std::move(profile))
    , m_previousUsage(std::move(previousUsage))
    , m_done(std::move(done))
{
    m_usageRead = client.fetchUsage(m_profile, timeouts.usage, this,
                                    [this](auto usage) { onUsage(std::move(usage)); });
    m_accountRead = client.fetchAccount(m_profile, timeouts.account, this,
                                        [this](auto account) { onAccount(std::move(account)); });
}

AccountRead::~AccountRead()
{
    if (!m_usage)
        m_usageRead.cancel();
    if (!m_account)
        m_accountRead.cancel();
}

void AccountRead::onAccount(Expected<CodexAccountSnapshot, ReadFailure> account)
{
    const bool failed = !account;
    m_account = std::move(account);
    // Usage without an account is of no use; stop its server rather than wait for it.
    if (failed && !m_usage)
        m_usageRead.cancel();
    finishWhenBothEnded();
}

void AccountRead::onUsage(Expected<CodexUsageSnapshot, ReadFailure> usage)
{
    m_usage = std::move(usage);
    finishWhenBothEnded();
}

void AccountRead::finishWhenBothEnded()
{
    if (!m_account || !m_usage)
        return;
    // The receiver may delete this object.
    const Done done = std::move(m_done);
    if (!*m_account) {
        done({m_profile, unexpected(describe(m_account->error()))});
        return;
    }
    CodexAccountSnapshot snapshot = m_account->value();
    snapshot.usage = *m_usage ? std::optional(m_usage->value()) : m_previousUsage;
    snapshot.errorMessage.reset();
    done({m_profile, std::move(snapshot)});
}
