/*
 * Builds the message list that spends one reset credit and turns the server's answer into an
 * outcome. consumeResetCredit puts its request behind the handshake messages and hands handleReply
 * to the session. handleReply passes over replies with another id, turns a server error into a
 * failure and gives the rest to decodeConsumeReply.
 */
#include "ResetCreditConsume.h"

#include "shared/JsonFields.h"

#include <array>
#include <utility>

namespace {

constexpr qint64 kConsumeId = 1;

constexpr std::array<std::pair<const char*, ResetCreditOutcome>, 4> kOutcomes{{
    {"reset", ResetCreditOutcome::reset},
    {"nothingToReset", ResetCreditOutcome::nothingToReset},
    {"noCredit", ResetCreditOutcome::noCredit},
    {"alreadyRedeemed", ResetCreditOutcome::alreadyRedeemed},
}};

ReplyStep<ResetCreditOutcome> handleReply(qint64 id, const QJsonObject& reply)
{
    // An empty optional is neither an outcome nor a failure: this reply answers some other
    // message.
    if (id != kConsumeId)
        return std::optional<ResetCreditOutcome>();
    // Checked before decoding, since an error reply without a "result" would otherwise fail as
    // malformed and lose the server's own text.
    if (const auto failure = replyErrorText(reply, QStringLiteral("Unknown app-server error")))
        return unexpected(CodexAppServerError::server(*failure));
    const auto outcome = decodeConsumeReply(reply);
    if (!outcome)
        return unexpected(CodexAppServerError::invalidResponse(outcome.error()));
    return std::optional(*outcome);
}

} // namespace

Expected<ResetCreditOutcome, QString> decodeConsumeReply(const QJsonObject& reply)
{
    using namespace json;
    return decodeJson([&] {
        const QJsonObject result = requiredObject(reply, QLatin1StringView("result"));
        return nested(QStringLiteral("result"), [&] {
            const QString outcome = requiredString(result, QLatin1StringView("outcome"));
            // The match is exact, case included; an outcome outside the table becomes a failure
            // that quotes it, not a default value.
            for (const auto& [name, value] : kOutcomes) {
                if (outcome == QLatin1StringView(name))
                    return value;
            }
            throw JsonDecodeFailure(QStringLiteral("unknown outcome \"%1\"").arg(outcome));
        });
    });
}

SessionRead<ResetCreditOutcome> consumeResetCredit(const ResetCreditRequest& request)
{
    QJsonObject params{{QStringLiteral("idempotencyKey"), request.idempotencyKey}};
    // Without a chosen credit the key is left out altogether, not sent as null.
    if (request.creditId)
        params.insert(QStringLiteral("creditId"), *request.creditId);
    QList<AppServerMessage> messages = handshakeMessages();
    messages.append({QStringLiteral("account/rateLimitResetCredit/consume"), kConsumeId, params});
    return {messages, handleReply,
            QStringLiteral("App server closed before using the reset credit")};
}
