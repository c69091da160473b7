/*
 * Asks the app server for an account's token usage and shapes the reply into a snapshot. readUsage
 * pairs the messages to send with handleReply, which ignores other ids and reports server errors
 * before it decodes. decodeUsageReply only checks and extracts the reply; makeUsageSnapshot then
 * cleans up the day list.
 */
#include "TokenUsageRead.h"

#include "CodePointOrder.h"
#include "shared/Instant.h"
#include "shared/JsonFields.h"
#include "shared/SnapshotJson.h"

#include <QHash>
#include <algorithm>

namespace {

constexpr qint64 kUsageId = 1;

ReplyStep<CodexUsageSnapshot> handleReply(qint64 id, const QJsonObject& reply)
{
    if (id != kUsageId)
        return std::optional<CodexUsageSnapshot>();
    if (const auto failure = replyErrorText(reply, QStringLiteral("Usage is unavailable")))
        return unexpected(CodexAppServerError::server(*failure));
    const auto usage = decodeUsageReply(reply);
    if (!usage)
        return unexpected(CodexAppServerError::invalidResponse(usage.error()));
    // The clock is read when the reply is handled, so fetchedAt does not date from the request.
    return std::optional(makeUsageSnapshot(*usage, Clock::system().now()));
}

} // namespace

Expected<UsageResult, QString> decodeUsageReply(const QJsonObject& reply)
{
    using namespace json;
    return decodeJson([&] {
        // The value is dropped; the call is here for its check, so a reply without an integer id
        // fails to decode.
        requiredInteger(reply, QLatin1StringView("id"));
        const QJsonObject result = requiredObject(reply, QLatin1StringView("result"));
        return nested(QStringLiteral("result"), [&] {
            UsageResult usage;
            // Without buckets the optional stays empty, which differs from an empty list here,
            // though makeUsageSnapshot treats both alike.
            if (const auto buckets = optionalArray(result, QLatin1StringView("dailyUsageBuckets")))
                usage.dailyUsageBuckets = objectList<CodexUsageDay>(
                    *buckets, QLatin1StringView("dailyUsageBuckets"), usageDayFrom);
            const QJsonObject summary = requiredObject(result, QLatin1StringView("summary"));
            usage.summary =
                nested(QStringLiteral("summary"), [&] { return usageSummaryFrom(summary); });
            return usage;
        });
    });
}

CodexUsageSnapshot makeUsageSnapshot(const UsageResult& result, double now)
{
    QList<CodexUsageDay> days;
    QHash<QString, qsizetype> dayIndex;
    for (const CodexUsageDay& bucket : result.dailyUsageBuckets.value_or(QList<CodexUsageDay>())) {
        const CodexUsageDay day{bucket.startDate, std::max<qint64>(bucket.tokens, 0)};
        const auto known = dayIndex.constFind(day.startDate);
        // A repeated day overwrites its entry in place. For example, B=5, A=7, B=-3 gives B=0, A=7
        // here, and A=7, B=0 after the sort.
        if (known != dayIndex.cend()) {
            days[*known] = day;
        } else {
            dayIndex.insert(day.startDate, days.size());
            days.append(day);
        }
    }
    // Sorting has to come after the loop, because dayIndex holds positions that it makes stale.
    // Each day occurs once by now, so no ties arise.
    std::sort(days.begin(), days.end(), [](const CodexUsageDay& a, const CodexUsageDay& b) {
        return codePointLess(a.startDate, b.startDate);
    });
    return {now, days, result.summary};
}

SessionRead<CodexUsageSnapshot> readUsage()
{
    QList<AppServerMessage> messages = handshakeMessages();
    messages.append({QStringLiteral("account/usage/read"), kUsageId, QJsonValue()});
    return {messages, handleReply, QStringLiteral("App server closed before returning usage")};
}
