/*
 * Runs an account read and a usage read at the same time and reports both as one outcome. Each
 * callback stores its result in m_account or m_usage, where an empty optional means that read has
 * not ended. finishWhenBothEnded is tried after each and calls done once both are filled.
 */
#include "AccountRead.h"

AccountRead::AccountRead(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
                         CodexAccountProfile profile, std::optional<CodexAccountSnapshot> previous,
                         ResetCreditDetails creditDetails, Done done, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_timeouts(timeouts)
    , m_profile(std::move(profile))
    , m_previous(std::move(previous))
    , m_creditDetails(creditDetails)
    , m_done(std::move(done))
{
    m_usageRead = m_client.fetchUsage(m_profile, m_timeouts.usage, this,
                                      [this](auto usage) { onUsage(std::move(usage)); });
    // Details may be left out only when earlier limits exist, because onAccount then takes the
    // credit list from m_previous without checking again.
    readAccount(m_previous && m_previous->limits ? creditDetails : ResetCreditDetails::Included);
}

AccountRead::~AccountRead()
{
    if (!m_usage)
        m_usageRead.cancel();
    if (!m_account)
        m_accountRead.cancel();
}

void AccountRead::readAccount(ResetCreditDetails creditDetails)
{
    m_creditDetails = creditDetails;
    m_accountRead = m_client.fetchAccount(
        m_profile, m_timeouts.account, this,
        [this](auto account) { onAccount(std::move(account)); }, creditDetails);
}

void AccountRead::onAccount(Expected<CodexAccountSnapshot, ReadFailure> account)
{
    if (account && account->limits && m_creditDetails == ResetCreditDetails::LeftOut) {
        const std::optional<CodexLimitSnapshot>& before = m_previous->limits;
        // With 2 credits before and 3 now, the old list no longer fits, so the account is read
        // again. m_account stays empty meanwhile, which holds back the finish, and the second read
        // asks for details, so it cannot loop.
        if (account->limits->resetCreditCount != before->resetCreditCount) {
            readAccount(ResetCreditDetails::Included);
            return;
        }
        account.value().limits->resetCredits = before->resetCredits;
    }
    const bool failed = !account;
    m_account = std::move(account);
    // Usage without an account is of no use; stop its server rather than wait for it.
    if (failed && !m_usage)
        m_usageRead.cancel();
    // Finishing needs m_usage even after the cancel, so a cancelled usage read still has to end
    // through onUsage.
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
    // Describes the last account read: false if a changed count led to a second read with details.
    const bool leftOut = m_creditDetails == ResetCreditDetails::LeftOut;
    if (!*m_account) {
        done({m_profile, unexpected(describe(m_account->error())), leftOut});
        return;
    }
    CodexAccountSnapshot snapshot = m_account->value();
    const auto previousUsage = m_previous ? m_previous->usage : std::nullopt;
    // A failed usage read is not reported: the earlier usage, if there was one, stands in and the
    // outcome still counts as a success.
    snapshot.usage = *m_usage ? std::optional(m_usage->value()) : previousUsage;
    snapshot.errorMessage.reset();
    done({m_profile, std::move(snapshot), leftOut});
}
