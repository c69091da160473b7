// Whether the server blocks an account, and its spend cap, from the rate-limit reply as it comes
// over the wire through to the stored snapshot.

#include "ClientTestSupport.h"
#include "client/AccountReplies.h"
#include "client/LimitSnapshotMapping.h"
#include "shared/Instant.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The wire carries Unix seconds while snapshots hold instants, so the replies are built from this
// value and the expected results from the converted ones below.
constexpr qint64 kNowUnix = 1'800'000'000;
const double kNow = instantFromUnixSeconds(kNowUnix);
const double kInOneHour = instantFromUnixSeconds(kNowUnix + 3600);
const double kInOneDay = instantFromUnixSeconds(kNowUnix + 86400);

// A reply whose top-level snapshot has a 5-hour window at `primary` % (resetting in an hour) and
// a weekly one at `secondary` % (resetting in a day), with `snapshotMembers` added to the
// snapshot and `resultMembers` to the result.
QJsonObject reply(int primary, int secondary, const char* snapshotMembers,
                  const char* resultMembers = "")
{
    // Placeholders 5 and 6 sit behind the last member of their object, so the text put there must
    // be empty or start with a comma.
    const QByteArray text =
        QStringLiteral(R"({"id":2,"result":{"rateLimits":{"planType":"team",)"
                       R"("primary":{"usedPercent":%1,"windowDurationMins":300,"resetsAt":%3},)"
                       R"("secondary":{"usedPercent":%2,"windowDurationMins":10080,"resetsAt":%4})"
                       R"(%5}%6}})")
            .arg(primary)
            .arg(secondary)
            .arg(kNowUnix + 3600)
            .arg(kNowUnix + 86400)
            .arg(QString::fromLatin1(snapshotMembers), QString::fromLatin1(resultMembers))
            .toUtf8();
    // Text that is not valid JSON becomes an empty object, which then fails to decode in
    // snapshotOf().
    return QJsonDocument::fromJson(text).object();
}

// Takes the same two steps as a real read: decode the wire object, then map it to the stored form
// at the fixed time kNow.
CodexLimitSnapshot snapshotOf(const QJsonObject& wire)
{
    const auto decoded = decodeRateLimitReply(wire);
    EXPECT_TRUE(decoded) << decoded.error().toStdString();
    // A failed decode is already recorded above; the empty snapshot lets a table test go on to its
    // other cases.
    return decoded ? makeLimitSnapshot(*decoded, kNow) : CodexLimitSnapshot{};
}

// Gives the end of the block relative to kNow, so a failure message shows 3600 or 86400 seconds
// instead of a long instant.
std::string describe(const std::optional<CodexAccountBlock>& block)
{
    if (!block)
        return "not blocked";
    std::string text = blockReasonKey(block->reason).toStdString();
    if (block->until)
        text += " until " + std::to_string(*block->until - kNow) + " s from now";
    return text;
}

// Percentages alone do not block: two windows at 100 % without the extra members stay unblocked. A
// reached type decides before the allowance does, and a reached type with an unknown name still
// blocks, as UsageNotAllowed. A member of the wrong JSON type is treated as if it were absent,
// which is why the number 1 as reached type does not block but the text "something_newer" does.
TEST(ClientAccountBlock, ReplyMembersDecideWhetherAndWhyTheAccountIsBlocked)
{
    using R = CodexBlockReason;
    const struct {
        const char* name;
        QJsonObject wire;
        // Two kinds of empty are in play: no block at all, and a block whose `until` is empty
        // because its end is unknown. For LimitReached the end is the latest reset among windows
        // at 100 % or more. With 100 and 130 % both windows count and the weekly one gives
        // kInOneDay; with 90 and 40 % neither counts and the end stays open.
        std::optional<CodexAccountBlock> blocked;
    } cases[] = {
        {"older CLI: none of the members", reply(100, 100, ""), std::nullopt},
        {"usage allowed", reply(100, 40, "", R"(,"ordinaryUsageAllowed":true)"), std::nullopt},
        {"allowance unavailable", reply(100, 40, "", R"(,"ordinaryUsageAllowed":null)"),
         std::nullopt},
        {"usage not allowed", reply(10, 40, "", R"(,"ordinaryUsageAllowed":false)"),
         CodexAccountBlock{R::UsageNotAllowed, std::nullopt}},
        {"limit reached: until the used-up window resets",
         reply(100, 40, R"(,"rateLimitReachedType":"rate_limit_reached")"),
         CodexAccountBlock{R::LimitReached, kInOneHour}},
        {"limit reached on both: until the later reset",
         reply(100, 130, R"(,"rateLimitReachedType":"rate_limit_reached")"),
         CodexAccountBlock{R::LimitReached, kInOneDay}},
        {"limit reached, no window used up: end unknown",
         reply(90, 40, R"(,"rateLimitReachedType":"rate_limit_reached")"),
         CodexAccountBlock{R::LimitReached, std::nullopt}},
        {"reached type outranks the allowance",
         reply(100, 40, R"(,"rateLimitReachedType":"rate_limit_reached")",
               R"(,"ordinaryUsageAllowed":false)"),
         CodexAccountBlock{R::LimitReached, kInOneHour}},
        {"owner's credits",
         reply(5, 5, R"(,"rateLimitReachedType":"workspace_owner_credits_depleted")"),
         CodexAccountBlock{R::WorkspaceCreditsUsedUp, std::nullopt}},
        {"member's credits",
         reply(5, 5, R"(,"rateLimitReachedType":"workspace_member_credits_depleted")"),
         CodexAccountBlock{R::WorkspaceCreditsUsedUp, std::nullopt}},
        {"owner's usage limit",
         reply(5, 5, R"(,"rateLimitReachedType":"workspace_owner_usage_limit_reached")"),
         CodexAccountBlock{R::WorkspaceUsageLimitReached, std::nullopt}},
        {"member's usage limit",
         reply(5, 5, R"(,"rateLimitReachedType":"workspace_member_usage_limit_reached")"),
         CodexAccountBlock{R::WorkspaceUsageLimitReached, std::nullopt}},
        {"a reason this version does not know",
         reply(5, 5, R"(,"rateLimitReachedType":"something_newer")"),
         CodexAccountBlock{R::UsageNotAllowed, std::nullopt}},
        {"reached type null", reply(100, 5, R"(,"rateLimitReachedType":null)"), std::nullopt},
        {"spend cap reached: until the cap resets",
         reply(5, 5,
               R"(,"spendControlReached":true,"individualLimit":{"used":"20.00","limit":"20.00",)"
               R"("remainingPercent":0,"resetsAt":1800086400,"unit":"usd"})"),
         CodexAccountBlock{R::SpendLimitReached, kInOneDay}},
        {"spend cap reached without its details", reply(5, 5, R"(,"spendControlReached":true)"),
         CodexAccountBlock{R::SpendLimitReached, std::nullopt}},
        {"spend cap not reached", reply(5, 5, R"(,"spendControlReached":false)"), std::nullopt},
        // Added members of the wrong type are left out; the read itself stands.
        {"allowance of the wrong type", reply(5, 5, "", R"(,"ordinaryUsageAllowed":"no")"),
         std::nullopt},
        {"reached type of the wrong type", reply(5, 5, R"(,"rateLimitReachedType":1)"),
         std::nullopt},
        {"spend state of the wrong type", reply(5, 5, R"(,"spendControlReached":"yes")"),
         std::nullopt},
        {"spend cap of the wrong shape",
         reply(5, 5, R"(,"spendControlReached":true,"individualLimit":{"limit":5})"),
         CodexAccountBlock{R::SpendLimitReached, std::nullopt}},
    };
    // The window count is checked as a minimum because a spend cap with a limit adds a third
    // window to the two from the reply.
    for (const auto& c : cases) {
        const CodexLimitSnapshot limits = snapshotOf(c.wire);
        EXPECT_EQ(limits.blocked, c.blocked) << c.name << ": got " << describe(limits.blocked);
        // The percentages stand whatever the added members hold.
        EXPECT_GE(limits.windows.size(), 2) << c.name;
        EXPECT_EQ(limits.plan, "team") << c.name;
    }
}

// When limits come by id, the block is taken from the id that sorts first, "a", although "b"
// stands first in the text. Neither the blocked "b" nor the blocked top-level snapshot may leak
// into the result.
TEST(ClientAccountBlock, OnlyTheChosenLimitBlocks)
{
    // Plan and balance come from the first limit by id; so does the block.
    const char* second =
        R"({"id":2,"result":{"rateLimits":{"rateLimitReachedType":"rate_limit_reached"},)"
        R"("rateLimitsByLimitId":{"b":{"rateLimitReachedType":"rate_limit_reached",)"
        R"("primary":{"usedPercent":100}},"a":{"primary":{"usedPercent":3}}}}})";
    EXPECT_EQ(snapshotOf(json(second)).blocked, std::nullopt);

    // The reverse case: "a" is blocked and has no window, while "b" has one. Having no window does
    // not pass the choice on to "b".
    const char* first = R"({"id":2,"result":{"rateLimits":{},)"
                        R"("rateLimitsByLimitId":{"b":{"primary":{"usedPercent":3}},)"
                        R"("a":{"rateLimitReachedType":"workspace_owner_credits_depleted"}}}})";
    EXPECT_EQ(snapshotOf(json(first)).blocked,
              (CodexAccountBlock{CodexBlockReason::WorkspaceCreditsUsedUp, std::nullopt}));
}

// The server sends what remains and the window stores what is used, held between 0 and 100: 35
// remaining gives 65, 140 would give -40 and becomes 0, -3 would give 103 and becomes 100.
TEST(ClientAccountBlock, ASpendCapWithALimitIsOneMoreWindow)
{
    const struct {
        const char* name;
        const char* cap;
        // Empty means that no third window may appear, which holds for an unlimited cap whatever
        // percentage comes with it.
        std::optional<qint64> usedPercent;
    } cases[] = {
        {"capped", R"("limit":"20.00","remainingPercent":35)", 65},
        {"capped, percentage out of range", R"("limit":"20.00","remainingPercent":140)", 0},
        {"used up", R"("limit":"5","remainingPercent":-3)", 100},
        {"unlimited: its percentage means nothing", R"("limit":"unlimited","remainingPercent":100)",
         std::nullopt},
        {"unlimited, odd percentage", R"("limit":"unlimited","remainingPercent":0)", std::nullopt},
    };
    for (const auto& c : cases) {
        // Builds the cap from three pieces. The leading comma lets reply() append it to the
        // snapshot, and the reset at 1800086400 is kNowUnix plus one day, hence kInOneDay below.
        const QByteArray members = QByteArrayLiteral(R"(,"individualLimit":{"used":"7",)") + c.cap +
                                   QByteArrayLiteral(R"(,"resetsAt":1800086400})");
        const CodexLimitSnapshot limits = snapshotOf(reply(10, 20, members.constData()));
        // Stops the test on a wrong count, since at(2) below needs the third window to exist.
        ASSERT_EQ(limits.windows.size(), c.usedPercent ? 3 : 2) << c.name;
        // Even a cap that is used up does not block by itself; the block needs
        // spendControlReached, which these replies leave out.
        EXPECT_EQ(limits.blocked, std::nullopt) << c.name;
        if (!c.usedPercent)
            continue;
        // The cap comes after the two time windows and has no length of its own, so its duration
        // stays empty.
        EXPECT_EQ(limits.windows.at(2), (CodexLimitWindow{"spend-limit", "Spend limit",
                                                          *c.usedPercent, kInOneDay, std::nullopt}))
            << c.name;
    }
}

} // namespace
