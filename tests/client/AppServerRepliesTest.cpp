/*
 * Checks how JSON replies to the account, rate-limit and usage requests become typed values, and
 * how a usage result becomes the stored snapshot. The samples are parsed by json() and handed
 * straight to the decoders, so no process or session is involved. A decoder gives either a whole
 * value or an error text: optional members may be null or missing, but a required member that is
 * absent or one of the wrong type fails the reply. Cleaning up usage days is left to the mapping
 * step, which the last test covers separately.
 */
#include "ClientTestSupport.h"
#include "client/AccountReplies.h"
#include "client/TokenUsageRead.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientReplies, AccountReplyReadsTheIdentityWhenThereIsOne)
{
    const auto signedIn = decodeAccountReply(json(
        R"({"id":1,"result":{"account":{"type":"chatgpt","email":"a@example.com","planType":"plus"},"requiresOpenaiAuth":false}})"));
    ASSERT_TRUE(signedIn) << signedIn.error().toStdString();
    EXPECT_EQ(signedIn->account, (AccountIdentity{"a@example.com", "plus"}));

    // A null account is a valid answer from a signed-out server: decoding succeeds and the
    // identity is empty.
    const auto signedOut = decodeAccountReply(
        json(R"({"id":1,"result":{"account":null,"userId":null,"requiresOpenaiAuth":true}})"));
    ASSERT_TRUE(signedOut);
    EXPECT_EQ(signedOut->account, std::nullopt);

    // A reply without a result, or with an e-mail that is not text, is an error and must not pass
    // for a signed-out account.
    EXPECT_FALSE(decodeAccountReply(json(R"({"id":1})")));
    EXPECT_FALSE(decodeAccountReply(json(R"({"id":1,"result":{"account":{"email":3}}})")));
}

// Covers the full shape in one reply. A null `secondary` and a null `expiresAt` decode to empty
// values, and members such as `grantedAt` and `resetType` leave no trace in the expected value.
TEST(ClientReplies, RateLimitReplyDecodesEveryMember)
{
    const auto decoded = decodeRateLimitReply(json(R"({"id":2,"result":{
        "rateLimits":{"limitId":"codex","limitName":null,"planType":"pro",
            "primary":{"usedPercent":42,"windowDurationMins":300,"resetsAt":1800000000},
            "secondary":null,"credits":{"hasCredits":true,"unlimited":false,"balance":"7"}},
        "rateLimitsByLimitId":{"codex":{"primary":{"usedPercent":1}}},
        "rateLimitResetCredits":{"availableCount":1,"credits":[
            {"id":"r1","status":"available","expiresAt":null,"title":"T","grantedAt":5,"resetType":"codexRateLimits"}]}}})"));
    ASSERT_TRUE(decoded) << decoded.error().toStdString();
    RateLimitSnapshot top;
    top.limitId = "codex";
    top.planType = "pro";
    top.primary = RateLimitWindow{42, 300, 1800000000};
    top.credits = CreditsSnapshot{"7"};
    RateLimitSnapshot byId;
    // Window length and reset time are optional; the used percentage is the one member a window
    // needs.
    byId.primary = RateLimitWindow{1, std::nullopt, std::nullopt};
    const RateLimitResult expected{top,
                                   QList<std::pair<QString, RateLimitSnapshot>>{{"codex", byId}},
                                   ResetCreditSummary{1, {{"r1", "available", std::nullopt, "T"}}}};
    EXPECT_EQ(decoded.value(), expected);
}

// The count stands without the details, and null and missing details must decode to the same
// value.
TEST(ClientReplies, ResetCreditDetailsMayBeNullOrMissing)
{
    for (
        const char* text :
        {R"({"id":2,"result":{"rateLimits":{},"rateLimitResetCredits":{"availableCount":2,"credits":null}}})",
         R"({"id":2,"result":{"rateLimits":{},"rateLimitResetCredits":{"availableCount":2}}})"}) {
        const auto decoded = decodeRateLimitReply(json(text));
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(decoded->rateLimitResetCredits, (ResetCreditSummary{2, {}}));
    }
}

// One bad member deep inside rejects the whole reply, so half-read limits are never passed on.
// Whole numbers are required: an id of 2.5 or a usage of 12.5 fails and is not rounded.
TEST(ClientReplies, RateLimitReplyThatDoesNotMatchFailsWhole)
{
    const struct {
        const char* text;
        // Text that the error must contain, so that a failure points at the member that caused it.
        // For an entry in the map this includes its key, as in "rateLimitsByLimitId.x".
        const char* member;
    } cases[] = {
        {R"({"id":2,"result":{}})", "rateLimits"},
        {R"({"id":2,"result":{"rateLimits":null}})", "rateLimits"},
        {R"({"result":{"rateLimits":{}}})", "id"},
        {R"({"id":2.5,"result":{"rateLimits":{}}})", "id"},
        {R"({"id":2,"result":{"rateLimits":{"primary":{"usedPercent":12.5}}}})", "usedPercent"},
        {R"({"id":2,"result":{"rateLimits":{"primary":{}}}})", "usedPercent"},
        {R"({"id":2,"result":{"rateLimits":{"credits":{"balance":12}}}})", "balance"},
        {R"({"id":2,"result":{"rateLimits":{},"rateLimitsByLimitId":{"x":3}}})",
         "rateLimitsByLimitId.x"},
        {R"({"id":2,"result":{"rateLimits":{},"rateLimitResetCredits":{"credits":[]}}})",
         "availableCount"},
        {R"({"id":2,"result":{"rateLimits":{},"rateLimitResetCredits":{"availableCount":1,"credits":[{"id":"r"}]}}})",
         "status"},
    };
    for (const auto& c : cases) {
        const auto decoded = decodeRateLimitReply(json(c.text));
        ASSERT_FALSE(decoded) << c.text;
        EXPECT_TRUE(decoded.error().contains(QLatin1String(c.member)))
            << c.text << " -> " << decoded.error().toStdString();
    }
}

TEST(ClientReplies, UsageReplyNeedsASummaryAndWholeBuckets)
{
    const auto minimal = decodeUsageReply(json(R"({"id":1,"result":{"summary":{}}})"));
    ASSERT_TRUE(minimal);
    // Missing buckets stay empty as an optional, which is distinct from a list without days.
    EXPECT_EQ(minimal.value(), (UsageResult{std::nullopt, CodexUsageSummary{}}));

    const auto full = decodeUsageReply(json(R"({"id":1,"result":{
        "dailyUsageBuckets":[{"startDate":"2024-05-01","tokens":10}],
        "summary":{"lifetimeTokens":99,"peakDailyTokens":null}}})"));
    ASSERT_TRUE(full);
    CodexUsageSummary summary;
    summary.lifetimeTokens = 99;
    // The null peak counts as not given: `summary` has nothing set here but the lifetime total.
    EXPECT_EQ(full.value(), (UsageResult{QList<CodexUsageDay>{{"2024-05-01", 10}}, summary}));

    // In turn: no summary, an error instead of a result, a bucket without tokens, and a total
    // given as text.
    for (const char* text :
         {R"({"id":1,"result":{}})", R"({"id":1,"error":"down"})",
          R"({"id":1,"result":{"summary":{},"dailyUsageBuckets":[{"startDate":"2024-05-01"}]}})",
          R"({"id":1,"result":{"summary":{"lifetimeTokens":"many"}}})"})
        EXPECT_FALSE(decodeUsageReply(json(text))) << text;
}

// May 3 comes twice, with 10 and then 7, and ends as 7: the later bucket replaces the earlier one
// and the two are not added up. The -4 of May 1 is raised to 0, and that day moves to the front
// although it came second.
TEST(ClientUsageMapping, LaterBucketOfADayWinsAndDaysAreSorted)
{
    const UsageResult result{
        QList<CodexUsageDay>{{"2024-05-03", 10}, {"2024-05-01", -4}, {"2024-05-03", 7}},
        CodexUsageSummary{3, std::nullopt, std::nullopt, std::nullopt, 40}};
    const CodexUsageSnapshot usage = makeUsageSnapshot(result, 12.5);
    EXPECT_EQ(usage,
              (CodexUsageSnapshot{12.5, {{"2024-05-01", 0}, {"2024-05-03", 7}}, result.summary}));
    // Missing buckets, kept apart from an empty list by the decoder, become a plain empty list in
    // the snapshot.
    EXPECT_EQ(makeUsageSnapshot(UsageResult{}, 1).dailyUsageBuckets, QList<CodexUsageDay>());
}

} // namespace
