#pragma once
// Reads one profile: its usage read and its account read run side by side, each in its own app
// server. A failed usage read keeps the usage the account had before. A read that leaves out the
// reset credits' details keeps the credits the account listed, unless their count changed: then
// the account is read again with them.

#include "AccountRefreshOutcome.h"
#include "ReadTimeouts.h"
#include "client/CodexAppServerClient.h"

#include <QObject>

#include <functional>
#include <optional>

class AccountRead : public QObject {
public:
    using Done = std::function<void(AccountRefreshOutcome)>;

    // Starts both reads; `done` is called once, later, unless this object is destroyed first.
    // `previous` is what the dashboard shows of the account.
    AccountRead(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
                CodexAccountProfile profile, std::optional<CodexAccountSnapshot> previous,
                ResetCreditDetails creditDetails, Done done, QObject* parent = nullptr);
    // Stops the reads still running.
    ~AccountRead() override;

private:
    void readAccount(ResetCreditDetails creditDetails);
    void onAccount(Expected<CodexAccountSnapshot, ReadFailure> account);
    void onUsage(Expected<CodexUsageSnapshot, ReadFailure> usage);
    void finishWhenBothEnded();

    CodexAppServerClient m_client;
    ReadTimeouts m_timeouts;
    CodexAccountProfile m_profile;
    std::optional<CodexAccountSnapshot> m_previous;
    ResetCreditDetails m_creditDetails;
    Done m_done;
    ReadHandle m_usageRead;
    ReadHandle m_accountRead;
    std::optional<Expected<CodexAccountSnapshot, ReadFailure>> m_account;
    std::optional<Expected<CodexUsageSnapshot, ReadFailure>> m_usage;
};
