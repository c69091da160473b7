#pragma once
// The conversation that asks who is signed in and what the account's rate limits are.

#include "AppServerSession.h"
#include "shared/DashboardSnapshot.h"

#include <QString>
#include <optional>

struct FetchedAccount {
    std::optional<QString> email;
    CodexLimitSnapshot limits;

    bool operator==(const FetchedAccount&) const = default;
};

// Sends "account/read" (id 1) and "account/rateLimits/read" (id 2) after the handshake and
// finishes once both are answered. An error answer to the account read only leaves the e-mail
// out; one to the rate-limit read fails the read.
SessionRead<FetchedAccount> readAccountAndLimits();
