/*
 * Sends the request to spend a reset credit and turns its outcome into the text for the card.
 * m_unfinished keeps an account's key and chosen credit from the first attempt until an outcome
 * arrives, so calling spend() again after a failure repeats the same request.
 */
#include "ResetCreditSpending.h"

#include "client/CodexAppServerClient.h"

#include <QUuid>

void ResetCreditSpending::spend(const QString& executable, const CodexAccountProfile& profile,
                                std::optional<QString> creditId, std::chrono::milliseconds timeout,
                                QObject* context, Done done)
{
    // An entry found here belongs to an attempt without an outcome, and the `creditId` passed now
    // is ignored. If a request for credit A failed and the caller then asks for B, A is sent again
    // under the old key.
    if (!m_unfinished.contains(profile.id))
        m_unfinished.insert(
            profile.id, {QUuid::createUuid().toString(QUuid::WithoutBraces), std::move(creditId)});
    const Attempt attempt = m_unfinished.value(profile.id);
    const ResetCreditRequest request{attempt.idempotencyKey, attempt.creditId};
    CodexAppServerClient(executable)
        .useResetCredit(
            profile, request, timeout, context,
            [this, accountId = profile.id,
             done = std::move(done)](Expected<ResetCreditOutcome, ReadFailure> outcome) {
                // The entry stays in m_unfinished: after a failure such as a time-out it is not
                // known whether the server acted on the request.
                if (!outcome) {
                    done({.running = false, .message = describe(outcome.error()), .failed = true},
                         false);
                    return;
                }
                m_unfinished.remove(accountId);
                switch (*outcome) {
                // Both count as spent, so a retry that finds its credit already redeemed ends like
                // a first success.
                case ResetCreditOutcome::reset:
                case ResetCreditOutcome::alreadyRedeemed:
                    done({.running = false, .message = kUsedMessage, .failed = false}, true);
                    return;
                case ResetCreditOutcome::nothingToReset:
                    done({.running = false, .message = kNothingToResetMessage, .failed = false},
                         false);
                    return;
                case ResetCreditOutcome::noCredit:
                    done({.running = false, .message = kNoCreditMessage, .failed = false}, false);
                    return;
                }
            });
}
