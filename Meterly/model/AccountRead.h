#pragma once
// Reads one profile: its usage read and its account read run side by side, each in its own app
// server. A failed usage read keeps the usage the account had before.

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
    AccountRead(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
                CodexAccountProfile profile, std::optional<CodexUsageSnapshot> previousUsage,
                Done done, QObject* parent = nullptr);
    // Stops the reads still running.
    ~AccountRead() override;

private:
    void onAccount(Expected<CodexAccountSnapshot, ReadFailure> account);
    void onUsage(Expected<CodexUsageSnapshot, ReadFailure> usage);
    void finishWhenBothEnded();

    CodexAccountProfile m_profile;
    std::optional<CodexUsageSnapshot> m_previousUsage;
    Done m_done;
    ReadHandle m_usageRead;
    ReadHandle m_accountRead;
    std::optional<Expected<CodexAccountSnapshot, ReadFailure>> m_account;
    std::optional<Expected<CodexUsageSnapshot, ReadFailure>> m_usage;
};
