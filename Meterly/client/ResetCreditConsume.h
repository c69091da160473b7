#pragma once
// The conversation that spends one reset credit: "account/rateLimitResetCredit/consume".

#include "AppServerSession.h"
#include "shared/Expected.h"

#include <QJsonObject>
#include <QString>
#include <optional>

enum class ResetCreditOutcome {
    // A credit was spent and the eligible windows were reset.
    reset,
    // No current window can be reset.
    nothingToReset,
    // The account has no credits left.
    noCredit,
    // The same idempotency key already completed a reset.
    alreadyRedeemed,
};

struct ResetCreditRequest {
    // One logical attempt; a retry of that attempt sends the same key.
    QString idempotencyKey;
    // The server's id of the credit to spend; absent lets the server choose.
    std::optional<QString> creditId;

    bool operator==(const ResetCreditRequest&) const = default;
};

// The "outcome" of a reply's "result"; the failure names what did not decode.
Expected<ResetCreditOutcome, QString> decodeConsumeReply(const QJsonObject& reply);

// Sends the consume request (id 1) after the handshake and finishes with its outcome.
SessionRead<ResetCreditOutcome> consumeResetCredit(const ResetCreditRequest& request);
