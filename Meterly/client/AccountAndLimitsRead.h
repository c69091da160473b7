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

// Whether the server looks up each reset credit for the rate-limit read. Left out, it still
// reports how many there are and answers sooner; CLIs before 0.160 reject the request then.
enum class ResetCreditDetails { Included, LeftOut };

// Sends "account/read" (id 1) and "account/rateLimits/read" (id 2) after the handshake and
// finishes once both are answered. An error answer to the account read only leaves the e-mail
// out; one to the rate-limit read fails the read.
SessionRead<FetchedAccount> readAccountAndLimits(ResetCreditDetails details);
