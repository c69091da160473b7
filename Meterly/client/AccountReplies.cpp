/*
 * Turns the app server's two JSON replies into typed results. Both decoders unwrap the "result"
 * object through resultOf and run inside decodeJson, which gives the caller an Expected rather
 * than an exception. Below that, small functions each decode one object and call one another for
 * the nested ones. Most members are strict, so a wrong one fails the whole reply; the few read
 * through leniently or lenientBool are merely left out.
 */
#include "AccountReplies.h"

#include "shared/JsonFields.h"

namespace {

using namespace json;

// The view does not copy the text, so the name must outlive it; callers here pass string literals.
QLatin1StringView key(const char* name)
{
    return QLatin1StringView(name);
}

AccountIdentity accountIdentityFrom(const QJsonObject& o)
{
    return {optionalString(o, key("email")), optionalString(o, key("planType"))};
}

// Only the used percentage is required; a window may come without its length or its reset time.
RateLimitWindow rateLimitWindowFrom(const QJsonObject& o)
{
    return {requiredInteger(o, key("usedPercent")), optionalInteger(o, key("windowDurationMins")),
            optionalInteger(o, key("resetsAt"))};
}

// A window that is not there is simply absent, but one that is there and lacks "usedPercent" fails
// the reply.
std::optional<RateLimitWindow> optionalWindow(const QJsonObject& o, const char* name)
{
    const auto window = optionalObject(o, key(name));
    if (!window)
        return std::nullopt;
    return nested(QString::fromLatin1(name), [&] { return rateLimitWindowFrom(*window); });
}

// Whether the account may be used now came to the reply long after the rest. These members are
// read leniently: one that does not decode is left out, so a server that sends an odd value still
// shows its percentages.
template <class F> auto leniently(F&& decode) -> decltype(decode())
{
    // Only decoding failures are swallowed. The decode function must return a std::optional, as
    // its return type is also what nullopt is converted to.
    try {
        return decode();
    } catch (const JsonDecodeFailure&) {
        return std::nullopt;
    }
}

std::optional<bool> lenientBool(const QJsonObject& o, const char* name)
{
    const QJsonValue value = o.value(key(name));
    // A missing member reads as undefined, which is no bool either. Thus 1 or "true" gives absent,
    // not true, and callers can tell absent from a real false.
    return value.isBool() ? std::optional(value.toBool()) : std::nullopt;
}

// All or nothing: if "remainingPercent" is missing, the limit is left out even though "used" and
// "limit" were readable. A half-filled limit never gets out.
std::optional<SpendControlLimit> spendControlLimitFrom(const QJsonObject& o)
{
    return leniently([&]() -> std::optional<SpendControlLimit> {
        const auto object = optionalObject(o, key("individualLimit"));
        if (!object)
            return std::nullopt;
        return SpendControlLimit{requiredString(*object, key("used")),
                                 requiredString(*object, key("limit")),
                                 requiredInteger(*object, key("remainingPercent")),
                                 requiredInteger(*object, key("resetsAt"))};
    });
}

RateLimitSnapshot rateLimitSnapshotFrom(const QJsonObject& o)
{
    std::optional<CreditsSnapshot> credits;
    if (const auto object = optionalObject(o, key("credits")))
        credits = nested(QStringLiteral("credits"),
                         [&] { return CreditsSnapshot{optionalString(*object, key("balance"))}; });
    // The values are matched to fields by position. The first three are read the same way, so
    // swapping two of them would still compile and only mix up their meaning.
    return {optionalString(o, key("limitId")),
            optionalString(o, key("limitName")),
            optionalString(o, key("planType")),
            optionalWindow(o, "primary"),
            optionalWindow(o, "secondary"),
            credits,
            leniently([&] { return optionalString(o, key("rateLimitReachedType")); }),
            lenientBool(o, "spendControlReached"),
            spendControlLimitFrom(o)};
}

ResetCreditPayload resetCreditFrom(const QJsonObject& o)
{
    return {requiredString(o, key("id")), requiredString(o, key("status")),
            optionalInteger(o, key("expiresAt")), optionalString(o, key("title"))};
}

// The count stands by itself and is not compared with the list: an "availableCount" of 3 without
// "credits" gives 3 and an empty list.
ResetCreditSummary resetCreditSummaryFrom(const QJsonObject& o)
{
    const qint64 availableCount = requiredInteger(o, key("availableCount"));
    QList<ResetCreditPayload> credits;
    if (const auto array = optionalArray(o, key("credits")))
        credits = objectList<ResetCreditPayload>(*array, key("credits"), resetCreditFrom);
    return {availableCount, credits};
}

RateLimitResult rateLimitResultFrom(const QJsonObject& o)
{
    RateLimitResult result;
    const QJsonObject rateLimits = requiredObject(o, key("rateLimits"));
    result.rateLimits =
        nested(QStringLiteral("rateLimits"), [&] { return rateLimitSnapshotFrom(rateLimits); });
    if (const auto byId = optionalObject(o, key("rateLimitsByLimitId"))) {
        // Created before the loop so that an empty object gives an empty list, while a missing
        // member leaves the field absent.
        result.rateLimitsByLimitId.emplace();
        for (auto it = byId->constBegin(); it != byId->constEnd(); ++it) {
            // The path carries the entry's own key, so an entry "a" is decoded under
            // "rateLimitsByLimitId.a".
            const QString segment = QStringLiteral("rateLimitsByLimitId.") + it.key();
            result.rateLimitsByLimitId->append(
                {it.key(), nested(segment, [&] {
                     // Without this check toObject() would turn a number or null into an empty
                     // object, and the entry could pass as a limit with nothing set.
                     if (!it.value().isObject())
                         throw JsonDecodeFailure(QStringLiteral("expected an object"));
                     return rateLimitSnapshotFrom(it.value().toObject());
                 })});
        }
    }
    if (const auto credits = optionalObject(o, key("rateLimitResetCredits")))
        result.rateLimitResetCredits = nested(QStringLiteral("rateLimitResetCredits"),
                                              [&] { return resetCreditSummaryFrom(*credits); });
    result.ordinaryUsageAllowed = lenientBool(o, "ordinaryUsageAllowed");
    return result;
}

// The envelope's "result", decoded by `decode`.
template <class F> auto resultOf(const QJsonObject& reply, F&& decode)
{
    // Fetched outside nested, because a missing "result" is a fault of the envelope and not of
    // something within it.
    const QJsonObject result = requiredObject(reply, key("result"));
    return nested(QStringLiteral("result"), [&] { return decode(result); });
}

} // namespace

Expected<AccountResult, QString> decodeAccountReply(const QJsonObject& reply)
{
    return decodeJson([&] {
        return resultOf(reply, [](const QJsonObject& result) {
            std::optional<AccountIdentity> account;
            // A reply without an account is a success with an absent identity, not an error.
            if (const auto object = optionalObject(result, key("account")))
                account =
                    nested(QStringLiteral("account"), [&] { return accountIdentityFrom(*object); });
            return AccountResult{account};
        });
    });
}

Expected<RateLimitResult, QString> decodeRateLimitReply(const QJsonObject& reply)
{
    return decodeJson([&] {
        // The value is not used; the call is there for its check, so a limits reply without an
        // integer id is refused before its result is looked at.
        requiredInteger(reply, key("id"));
        return resultOf(reply, rateLimitResultFrom);
    });
}
