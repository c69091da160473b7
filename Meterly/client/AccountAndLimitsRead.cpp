/*
 * Builds the messages for one read of the account and its limits, and the handler that gathers
 * their replies. The handler keeps what has arrived in a Progress and returns an empty result
 * until both replies are in, in whichever order they come. A reply that cannot be decoded fails
 * the read, for the account too; only an error answer there is tolerated.
 */
#include "AccountAndLimitsRead.h"

#include "AccountReplies.h"
#include "LimitSnapshotMapping.h"
#include "shared/Instant.h"
#include "shared/OutsideText.h"

namespace {

constexpr qint64 kAccountId = 1;
constexpr qint64 kRateLimitsId = 2;

struct Progress {
    std::optional<AccountIdentity> identity;
    // Kept apart from identity, which also stays empty after an error answer or when the reply
    // names no account.
    bool accountAnswered = false;
    std::optional<CodexLimitSnapshot> limits;
};

ReplyStep<FetchedAccount> handleReply(Progress& progress, qint64 id, const QJsonObject& reply)
{
    // Replies to other messages, such as those of the handshake, leave the read waiting.
    if (id != kAccountId && id != kRateLimitsId)
        return std::optional<FetchedAccount>();
    if (const auto failure = replyErrorText(reply, QStringLiteral("Unknown app-server error"))) {
        if (id == kRateLimitsId)
            return unexpected(CodexAppServerError::server(*failure));
        progress.accountAnswered = true;
    } else if (id == kAccountId) {
        const auto account = decodeAccountReply(reply);
        if (!account)
            return unexpected(CodexAppServerError::invalidResponse(account.error()));
        progress.identity = account->account;
        progress.accountAnswered = true;
    } else {
        const auto limits = decodeRateLimitReply(reply);
        if (!limits)
            return unexpected(CodexAppServerError::invalidResponse(limits.error()));
        // The snapshot is given the time at which this reply is handled, not when the request was
        // sent.
        progress.limits = makeLimitSnapshot(*limits, Clock::system().now());
    }
    if (!progress.accountAnswered || !progress.limits)
        return std::optional<FetchedAccount>();
    // The e-mail is text from outside, so it is bounded before it is passed on.
    std::optional<QString> email;
    if (progress.identity && progress.identity->email)
        email = boundedText(*progress.identity->email, kMostNameLength);
    return std::optional(FetchedAccount{email, *progress.limits});
}

} // namespace

SessionRead<FetchedAccount> readAccountAndLimits(ResetCreditDetails details)
{
    QList<AppServerMessage> messages = handshakeMessages();
    messages.append({QStringLiteral("account/read"), kAccountId,
                     QJsonObject{{QStringLiteral("refreshToken"), false}}});
    // Older CLIs take no parameters at all here: only a read that leaves something out sends any.
    const QJsonValue limitParams =
        details == ResetCreditDetails::LeftOut
            ? QJsonValue(QJsonObject{{QStringLiteral("excludeResetCreditDetails"), true}})
            : QJsonValue();
    messages.append({QStringLiteral("account/rateLimits/read"), kRateLimitsId, limitParams});
    // The progress lives inside the handler, hence mutable, and each call here starts with an
    // empty one.
    return {messages,
            [progress = Progress()](qint64 id, const QJsonObject& reply) mutable {
                return handleReply(progress, id, reply);
            },
            QStringLiteral("App server closed before replying")};
}
