/*
 * Turns the dashboard records and account profiles into compact JSON and back. Writing nests
 * toJson overloads, from the dashboard through its accounts down to windows, credits and usage
 * days. Reading mirrors that tree with the decoders in namespace json, which throw on bad input,
 * so the public decode functions run them inside json::decodeJson and hand back an Expected. The
 * two sides share nothing but the key names: a key renamed or added in a writer needs the same
 * change in its reader, and data already stored keeps the old form.
 */
#include "SnapshotJson.h"

#include "JsonFields.h"
#include "OutsideText.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace {

// An absent value leaves its key out rather than writing null. T must convert to QJsonValue by
// itself, so nested records are unwrapped by their callers and passed through toJson instead.
template <class T>
void putOptional(QJsonObject& object, QLatin1StringView key, const std::optional<T>& value)
{
    if (value)
        object.insert(key, *value);
}

// The element type picks the toJson overload, and the list's order is kept. An empty list still
// gives an array, which matters because the readers fetch these lists with requiredArray and would
// refuse a missing key.
template <class T> QJsonArray arrayOf(const QList<T>& items)
{
    QJsonArray array;
    for (const T& item : items)
        array.append(toJson(item));
    return array;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QJsonObject toJson(const CodexLimitWindow& w)
{
    // The keys written unconditionally are the ones limitWindowFrom requires; the two below may be
    // missing on either side.
    QJsonObject o{{QLatin1String("id"), w.id},
                  {QLatin1String("title"), w.title},
                  {QLatin1String("usedPercent"), w.usedPercent}};
    putOptional(o, QLatin1String("resetsAt"), w.resetsAt);
    putOptional(o, QLatin1String("durationMinutes"), w.durationMinutes);
    return o;
}

QJsonObject toJson(const CodexResetCredit& c)
{
    QJsonObject o{{QLatin1String("id"), c.id}, {QLatin1String("title"), c.title}};
    putOptional(o, QLatin1String("expiresAt"), c.expiresAt);
    putOptional(o, QLatin1String("creditId"), c.creditId);
    return o;
}

QJsonObject toJson(const CodexAccountBlock& b)
{
    // The reason is stored as text and read back through blockReasonFromKey, so the two mappings
    // have to agree.
    QJsonObject o{{QLatin1String("reason"), blockReasonKey(b.reason)}};
    putOptional(o, QLatin1String("until"), b.until);
    return o;
}

QJsonObject toJson(const CodexLimitSnapshot& l)
{
    QJsonObject o{{QLatin1String("fetchedAt"), l.fetchedAt},
                  {QLatin1String("windows"), arrayOf(l.windows)},
                  {QLatin1String("resetCredits"), arrayOf(l.resetCredits)}};
    putOptional(o, QLatin1String("plan"), l.plan);
    putOptional(o, QLatin1String("creditBalance"), l.creditBalance);
    putOptional(o, QLatin1String("resetCreditCount"), l.resetCreditCount);
    if (l.blocked)
        o.insert(QLatin1String("blocked"), toJson(*l.blocked));
    return o;
}

QJsonObject toJson(const CodexUsageDay& d)
{
    return {{QLatin1String("startDate"), d.startDate}, {QLatin1String("tokens"), d.tokens}};
}

QJsonObject toJson(const CodexUsageSummary& s)
{
    // A summary with no figures becomes an empty object, which usageSummaryFrom reads back as five
    // absent values.
    QJsonObject o;
    putOptional(o, QLatin1String("currentStreakDays"), s.currentStreakDays);
    putOptional(o, QLatin1String("lifetimeTokens"), s.lifetimeTokens);
    putOptional(o, QLatin1String("longestRunningTurnSec"), s.longestRunningTurnSec);
    putOptional(o, QLatin1String("longestStreakDays"), s.longestStreakDays);
    putOptional(o, QLatin1String("peakDailyTokens"), s.peakDailyTokens);
    return o;
}

QJsonObject toJson(const CodexUsageSnapshot& u)
{
    return {{QLatin1String("fetchedAt"), u.fetchedAt},
            {QLatin1String("dailyUsageBuckets"), arrayOf(u.dailyUsageBuckets)},
            {QLatin1String("summary"), toJson(u.summary)}};
}

QJsonObject toJson(const CodexAccountSnapshot& a)
{
    QJsonObject o{{QLatin1String("id"), a.id}, {QLatin1String("name"), a.name}};
    putOptional(o, QLatin1String("email"), a.email);
    // Limits, usage and the error message are independent of each other: an account may carry them
    // together, singly or not at all.
    if (a.limits)
        o.insert(QLatin1String("limits"), toJson(*a.limits));
    if (a.usage)
        o.insert(QLatin1String("usage"), toJson(*a.usage));
    putOptional(o, QLatin1String("errorMessage"), a.errorMessage);
    return o;
}

QJsonObject toJson(const CodexDashboardSnapshot& d)
{
    QJsonObject o{{QLatin1String("updatedAt"), d.updatedAt},
                  {QLatin1String("accounts"), arrayOf(d.accounts)}};
    putOptional(o, QLatin1String("refreshIntervalMinutes"), d.refreshIntervalMinutes);
    return o;
}

QJsonObject toJson(const CodexAccountProfile& p)
{
    QJsonObject o{{QLatin1String("id"), p.id}, {QLatin1String("name"), p.name}};
    putOptional(o, QLatin1String("codexHome"), p.codexHome);
    return o;
}

namespace {

// Stored text came from a server, and another program may have written the file: bounded on
// the way in like the server's, so that no view ever lays out megabytes.
QString storedName(const QJsonObject& o, QLatin1StringView key)
{
    return boundedText(json::requiredString(o, key), kMostNameLength);
}

// An absent text stays absent, so callers can still tell it from an empty one; only a present text
// is bounded.
std::optional<QString> storedText(const QJsonObject& o, QLatin1StringView key, qsizetype most)
{
    auto text = json::optionalString(o, key);
    if (text)
        text = boundedText(*text, most);
    return text;
}

} // namespace

namespace json {

CodexLimitWindow limitWindowFrom(const QJsonObject& o)
{
    // The values are matched to the record's fields by position, so this order must follow the
    // declaration in CodexLimitWindow. A braced list is also evaluated from left to right, so a
    // bad id is met before a bad title.
    return {requiredString(o, QLatin1String("id")), storedName(o, QLatin1String("title")),
            requiredInteger(o, QLatin1String("usedPercent")),
            optionalInstant(o, QLatin1String("resetsAt")),
            optionalInteger(o, QLatin1String("durationMinutes"))};
}

CodexResetCredit resetCreditFrom(const QJsonObject& o)
{
    return {requiredString(o, QLatin1String("id")), storedName(o, QLatin1String("title")),
            optionalInstant(o, QLatin1String("expiresAt")),
            optionalString(o, QLatin1String("creditId"))};
}

CodexAccountBlock accountBlockFrom(const QJsonObject& o)
{
    return {blockReasonFromKey(requiredString(o, QLatin1String("reason"))),
            optionalInstant(o, QLatin1String("until"))};
}

// Reads the fields into locals in turn and assembles the record at the end. The first required
// field that is missing or malformed throws, so no half-filled snapshot gets out.
CodexLimitSnapshot limitSnapshotFrom(const QJsonObject& o)
{
    const double fetchedAt = requiredInstant(o, QLatin1String("fetchedAt"));
    const auto plan = storedText(o, QLatin1String("plan"), kMostNameLength);
    auto windows = objectList<CodexLimitWindow>(requiredArray(o, QLatin1String("windows")),
                                                QLatin1String("windows"), limitWindowFrom);
    const auto balance = storedText(o, QLatin1String("creditBalance"), kMostNameLength);
    auto credits = objectList<CodexResetCredit>(requiredArray(o, QLatin1String("resetCredits")),
                                                QLatin1String("resetCredits"), resetCreditFrom);
    const auto creditCount = optionalInteger(o, QLatin1String("resetCreditCount"));
    std::optional<CodexAccountBlock> blocked;
    // Without the key the snapshot is simply not blocked. With it, accountBlockFrom insists on a
    // reason, while the end time may be absent.
    if (const auto block = optionalObject(o, QLatin1String("blocked")))
        blocked = nested(QStringLiteral("blocked"), [&] { return accountBlockFrom(*block); });
    // Plan and balance have the same type, so swapping them here would compile and show one as the
    // other.
    return {fetchedAt, plan, std::move(windows), balance, std::move(credits), creditCount, blocked};
}

CodexUsageDay usageDayFrom(const QJsonObject& o)
{
    return {requiredString(o, QLatin1String("startDate")),
            requiredInteger(o, QLatin1String("tokens"))};
}

CodexUsageSummary usageSummaryFrom(const QJsonObject& o)
{
    // Five values of one type in a row: the compiler cannot notice a wrong order, which would file
    // one figure under another's name.
    return {optionalInteger(o, QLatin1String("currentStreakDays")),
            optionalInteger(o, QLatin1String("lifetimeTokens")),
            optionalInteger(o, QLatin1String("longestRunningTurnSec")),
            optionalInteger(o, QLatin1String("longestStreakDays")),
            optionalInteger(o, QLatin1String("peakDailyTokens"))};
}

CodexUsageSnapshot usageSnapshotFrom(const QJsonObject& o)
{
    const double fetchedAt = requiredInstant(o, QLatin1String("fetchedAt"));
    auto buckets = objectList<CodexUsageDay>(requiredArray(o, QLatin1String("dailyUsageBuckets")),
                                             QLatin1String("dailyUsageBuckets"), usageDayFrom);
    // The object itself is required even though its fields are all optional: {} is accepted, a
    // missing summary is not.
    const QJsonObject summaryObject = requiredObject(o, QLatin1String("summary"));
    const auto summary =
        nested(QStringLiteral("summary"), [&] { return usageSummaryFrom(summaryObject); });
    return {fetchedAt, std::move(buckets), summary};
}

CodexAccountSnapshot accountSnapshotFrom(const QJsonObject& o)
{
    // The three empty places are limits, usage and errorMessage, filled in below because the
    // nested records are decoded only when their keys are present.
    CodexAccountSnapshot account{requiredString(o, QLatin1String("id")),
                                 storedName(o, QLatin1String("name")),
                                 storedText(o, QLatin1String("email"), kMostNameLength),
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt};
    if (const auto limits = optionalObject(o, QLatin1String("limits")))
        account.limits =
            nested(QStringLiteral("limits"), [&] { return limitSnapshotFrom(*limits); });
    if (const auto usage = optionalObject(o, QLatin1String("usage")))
        account.usage = nested(QStringLiteral("usage"), [&] { return usageSnapshotFrom(*usage); });
    account.errorMessage = storedText(o, QLatin1String("errorMessage"), kMostMessageLength);
    return account;
}

CodexDashboardSnapshot dashboardFrom(const QJsonObject& o)
{
    const double updatedAt = requiredInstant(o, QLatin1String("updatedAt"));
    // One account that fails to decode throws out of the whole dashboard; it is not skipped.
    return {updatedAt,
            objectList<CodexAccountSnapshot>(requiredArray(o, QLatin1String("accounts")),
                                             QLatin1String("accounts"), accountSnapshotFrom),
            optionalInteger(o, QLatin1String("refreshIntervalMinutes"))};
}

// The name is taken at full length, so profiles that are loaded and then saved again do not come
// back shortened.
CodexAccountProfile profileFrom(const QJsonObject& o)
{
    return {requiredString(o, QLatin1String("id")), requiredString(o, QLatin1String("name")),
            optionalString(o, QLatin1String("codexHome"))};
}

} // namespace json

namespace {

bool instantsAreFinite(const CodexDashboardSnapshot& d)
{
    // Absent passes, because putOptional writes nothing for it. A plain double such as fetchedAt
    // converts to a present optional, so one check serves both kinds.
    const auto finite = [](std::optional<double> t) { return !t || std::isfinite(*t); };
    for (const CodexAccountSnapshot& a : d.accounts) {
        if (a.usage && !finite(a.usage->fetchedAt))
            return false;
        // Usage is checked before this point, so an account without limits still has its usage
        // time looked at.
        if (!a.limits)
            continue;
        if (!finite(a.limits->fetchedAt))
            return false;
        for (const CodexLimitWindow& w : a.limits->windows)
            if (!finite(w.resetsAt))
                return false;
        for (const CodexResetCredit& c : a.limits->resetCredits)
            if (!finite(c.expiresAt))
                return false;
    }
    return finite(d.updatedAt);
}

} // namespace

Expected<QByteArray, QString> encodeDashboard(const CodexDashboardSnapshot& dashboard)
{
    // This has to come before toJson, which has no way to report failure. A NaN in updatedAt, for
    // example, would be written as null, and dashboardFrom requires an instant there.
    if (!instantsAreFinite(dashboard))
        return unexpected(QStringLiteral("The dashboard holds a time that cannot be stored."));
    return compact(toJson(dashboard));
}

Expected<CodexDashboardSnapshot, QString> decodeDashboard(const QByteArray& bytes)
{
    // Parsing happens inside the lambda too, so that malformed bytes and a wrong field both
    // surface as the returned error instead of an exception reaching the caller.
    return json::decodeJson([&] { return json::dashboardFrom(json::parseObject(bytes)); });
}

// Reads a limits record that stands alone at the root, in the same form it has under an account's
// "limits" key.
Expected<CodexLimitSnapshot, QString> decodeLimitSnapshot(const QByteArray& bytes)
{
    return json::decodeJson([&] { return json::limitSnapshotFrom(json::parseObject(bytes)); });
}

QByteArray encodeProfiles(const QList<CodexAccountProfile>& profiles)
{
    // The root is an array, so the object helper above does not fit. No profiles gives [], which
    // decodeProfiles accepts as an empty list.
    return QJsonDocument(arrayOf(profiles)).toJson(QJsonDocument::Compact);
}

Expected<QList<CodexAccountProfile>, QString> decodeProfiles(const QByteArray& bytes)
{
    return json::decodeJson([&] {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        // Empty bytes, broken JSON and an object at the root such as {} all end here. The throw is
        // turned into the error result by the surrounding decodeJson.
        if (error.error != QJsonParseError::NoError || !document.isArray())
            throw JsonDecodeFailure(QStringLiteral("expected a JSON array of profiles"));
        return json::objectList<CodexAccountProfile>(document.array(), QLatin1String("profiles"),
                                                     json::profileFrom);
    });
}
