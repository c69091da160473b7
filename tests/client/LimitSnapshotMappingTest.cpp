/*
 * Pins down how a rate limit reply becomes the limit snapshot the client hands on. The tests build
 * replies in memory with window() and single(), pass them to makeLimitSnapshot together with a
 * fixed instant, and compare the result, mostly through summarize(), which cuts windows down to
 * id, title and percentage. They cover titles, order, clamping, several limits by id, reset
 * credits and oversized text. No server or event loop takes part.
 */
#include "client/LimitSnapshotMapping.h"

#include "shared/Instant.h"
#include "shared/OutsideText.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kNowUnix = 1'800'000'000;
// The same moment as kNowUnix on the Instant scale. Both count in seconds, so a reset at kNowUnix
// + 60 is expected as kNow + 60.
const double kNow = instantFromUnixSeconds(kNowUnix);

RateLimitWindow window(qint64 used, std::optional<qint64> minutes,
                       std::optional<qint64> resetsAt = std::nullopt)
{
    return {used, minutes, resetsAt};
}

// Leaves limitId unset, which is why the ids expected from these replies start with "codex".
RateLimitResult single(std::optional<RateLimitWindow> primary,
                       std::optional<RateLimitWindow> secondary = std::nullopt)
{
    RateLimitResult result;
    result.rateLimits.primary = primary;
    result.rateLimits.secondary = secondary;
    return result;
}

// Holds what most tests compare, so that reset times and durations need checking only where they
// matter.
struct WindowSummary {
    QString id;
    QString title;
    qint64 usedPercent;
    bool operator==(const WindowSummary&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable windows when a comparison
// fails.
std::ostream& operator<<(std::ostream& os, const WindowSummary& w)
{
    return os << w.id.toStdString() << " '" << w.title.toStdString() << "' " << w.usedPercent;
}

std::vector<WindowSummary> summarize(const CodexLimitSnapshot& limits)
{
    std::vector<WindowSummary> result;
    for (const CodexLimitWindow& w : limits.windows)
        result.push_back({w.id, w.title, w.usedPercent});
    return result;
}

TEST(ClientLimitMapping, WindowBaseTitles)
{
    // Lengths round down to whole units: 90 minutes give "1-hour" and 10079 give "6-day". "Weekly"
    // needs exactly 10080, while "Monthly" covers 43200 and above. Negative lengths take the day
    // form, where -5 / 1440 truncates to 0.
    const struct {
        std::optional<qint64> minutes;
        const char* title;
    } cases[] = {
        {std::nullopt, "Current"}, {0, "0-minute"},     {1, "1-minute"},
        {59, "59-minute"},         {60, "1-hour"},      {90, "1-hour"},
        {300, "5-hour"},           {1439, "23-hour"},   {1440, "1-day"},
        {2880, "2-day"},           {10079, "6-day"},    {10080, "Weekly"},
        {10081, "7-day"},          {20160, "14-day"},   {43199, "29-day"},
        {43200, "Monthly"},        {100000, "Monthly"}, {-5, "0-day"},
        {-2880, "-2-day"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowBaseTitle(c.minutes).toStdString(), c.title)
            << "minutes " << c.minutes.value_or(-999999);
}

TEST(ClientLimitMapping, SingleSnapshotWindowsComeShortestFirst)
{
    const std::vector<WindowSummary> expected{{"codex-300", "5-hour", 42},
                                              {"codex-10080", "Weekly", 7}};
    EXPECT_EQ(summarize(makeLimitSnapshot(single(window(42, 300), window(7, 10080)), kNow)),
              expected);
    // The same windows with primary and secondary swapped: the order must come from the length,
    // not from the slot.
    EXPECT_EQ(summarize(makeLimitSnapshot(single(window(7, 10080), window(42, 300)), kNow)),
              expected);
}

TEST(ClientLimitMapping, WindowWithoutLengthIsCurrentClampedAndLast)
{
    // Both percentages lie outside 0 to 100, and the window without a length comes first in the
    // reply.
    const CodexLimitSnapshot limits =
        makeLimitSnapshot(single(window(150, std::nullopt), window(-3, 300, kNowUnix + 60)), kNow);
    // The percentage is clamped to 100 but the id keeps the raw one: without a length, the used
    // value 150 takes the place of the minutes in "codex-150".
    const std::vector<WindowSummary> expected{{"codex-300", "5-hour", 0},
                                              {"codex-150", "Current", 100}};
    EXPECT_EQ(summarize(limits), expected);
    EXPECT_EQ(limits.windows.at(0).resetsAt, kNow + 60);
    EXPECT_EQ(limits.windows.at(0).durationMinutes, 300);
    EXPECT_EQ(limits.windows.at(1).resetsAt, std::nullopt);
    EXPECT_EQ(limits.windows.at(1).durationMinutes, std::nullopt);
    EXPECT_EQ(limits.fetchedAt, kNow);
}

TEST(ClientLimitMapping, LimitIdOfTheSingleSnapshotIsTheKey)
{
    RateLimitResult result = single(window(1, 60));
    result.rateLimits.limitId = "gpt";
    EXPECT_EQ(makeLimitSnapshot(result, kNow).windows.at(0).id, "gpt-60");
    // A limitId that is present but empty is kept as the key; only an unset one becomes "codex".
    result.rateLimits.limitId = QString();
    EXPECT_EQ(makeLimitSnapshot(result, kNow).windows.at(0).id, "-60");
}

TEST(ClientLimitMapping, LimitsByIdAreLabelledAndTheFirstKeyGivesPlanAndBalance)
{
    RateLimitSnapshot beta;
    beta.limitName = "Beta";
    beta.planType = "pro";
    beta.primary = window(20, 300);
    RateLimitSnapshot alpha;
    alpha.limitName = QString();
    alpha.planType = "plus";
    alpha.credits = CreditsSnapshot{"12.5"};
    alpha.primary = window(30, 10080);
    // A limit without windows must add nothing to the list.
    RateLimitSnapshot empty;

    // The top-level window of 99 percent must vanish once limits by id are given.
    RateLimitResult result = single(window(99, 60));
    // Key "a" is put last on purpose: plan and balance must follow the order of the keys, not that
    // of the list.
    result.rateLimitsByLimitId =
        QList<std::pair<QString, RateLimitSnapshot>>{{"b", beta}, {"c", empty}, {"a", alpha}};
    const CodexLimitSnapshot limits = makeLimitSnapshot(result, kNow);
    // Windows of different limits are sorted together by length, so b's 300 minutes precede a's
    // 10080. Alpha's name is empty, so its key serves as the label.
    const std::vector<WindowSummary> expected{{"b-300", "Beta \u00B7 5-hour", 20},
                                              {"a-10080", "a \u00B7 Weekly", 30}};
    EXPECT_EQ(summarize(limits), expected);
    EXPECT_EQ(limits.plan, "plus");
    EXPECT_EQ(limits.creditBalance, "12.5");

    // One limit by id: no labels. None: the top-level snapshot.
    result.rateLimitsByLimitId = QList<std::pair<QString, RateLimitSnapshot>>{{"b", beta}};
    EXPECT_EQ(makeLimitSnapshot(result, kNow).windows.at(0).title, "5-hour");
    // The list is now present but empty, which must count the same as an absent one.
    result.rateLimitsByLimitId.emplace();
    EXPECT_EQ(makeLimitSnapshot(result, kNow).windows.at(0).id, "codex-60");
}

TEST(ClientLimitMapping, ResetCreditsAreAvailableUnexpiredAndSorted)
{
    const auto credit = [](const char* id, const char* status, std::optional<qint64> expiresAt,
                           std::optional<QString> title = std::nullopt) {
        return ResetCreditPayload{QString::fromLatin1(id), QString::fromLatin1(status), expiresAt,
                                  title};
    };
    RateLimitResult result = single(window(1, 60));
    // Three entries must drop out: "upper" because the status is matched with its case, "used"
    // because it is redeemed, and "now" because a credit expiring at this very second is already
    // expired.
    result.rateLimitResetCredits = ResetCreditSummary{
        6,
        {credit("z", "available", std::nullopt), credit("late", "available", kNowUnix + 200),
         credit("upper", "Available", kNowUnix + 50), credit("used", "redeemed", kNowUnix + 50),
         credit("m", "available", std::nullopt, "Bonus"), credit("now", "available", kNowUnix),
         credit("soon", "available", kNowUnix + 100, QString())}};
    // Sorted by expiry, with the credits that never expire last and ordered by their own id, "m"
    // before "z". The generated id joins the Unix expiry, or 0 for none, with the position in the
    // sorted list. A missing or empty title becomes "Full reset".
    const QList<CodexResetCredit> expected{
        {"reset-1800000100-0", "Full reset", kNow + 100, "soon"},
        {"reset-1800000200-1", "Full reset", kNow + 200, "late"},
        {"reset-0-2", "Bonus", std::nullopt, "m"},
        {"reset-0-3", "Full reset", std::nullopt, "z"},
    };
    EXPECT_EQ(makeLimitSnapshot(result, kNow).resetCredits, expected);

    result.rateLimitResetCredits.reset();
    EXPECT_TRUE(makeLimitSnapshot(result, kNow).resetCredits.isEmpty());
}

TEST(ClientLimitMapping, KeepsTheReportedCreditCountEvenWithoutTheList)
{
    RateLimitResult result = single(window(1, 60));
    // Without a summary the count is unset, which differs from a reported zero.
    EXPECT_FALSE(makeLimitSnapshot(result, kNow).resetCreditCount);

    // The server sends a count without details when its own lookup of them failed.
    result.rateLimitResetCredits = ResetCreditSummary{2, {}};
    const CodexLimitSnapshot limits = makeLimitSnapshot(result, kNow);
    EXPECT_EQ(limits.resetCreditCount, 2);
    EXPECT_TRUE(limits.resetCredits.isEmpty());
    EXPECT_EQ(limits.resetCreditTotal(), 2);
}

TEST(ClientLimitMapping, HugeServerTextIsCutWhereItEnters)
{
    const QString huge(4 * 1024 * 1024, QLatin1Char('x'));
    RateLimitSnapshot named;
    named.limitName = huge;
    named.planType = huge;
    named.primary = window(10, 300);
    RateLimitResult result = single(window(20, 300));
    // The huge text enters as limit name, plan and key. The second limit has no name, so its key
    // becomes the label. "a" sorts before the run of x, so the plan comes from the first limit.
    result.rateLimitsByLimitId = QList<std::pair<QString, RateLimitSnapshot>>{
        {QStringLiteral("a"), named}, {huge, result.rateLimits}};
    result.rateLimitResetCredits = ResetCreditSummary{1, {{"rc", "available", std::nullopt, huge}}};

    const CodexLimitSnapshot limits = makeLimitSnapshot(result, kNow);

    ASSERT_TRUE(limits.plan);
    EXPECT_LE(limits.plan->size(), kMostNameLength);
    // The ellipsis marks the cut and counts towards the permitted length.
    EXPECT_TRUE(limits.plan->endsWith(QChar(0x2026)));
    for (const CodexLimitWindow& w : limits.windows) {
        // The extra 16 characters leave room for what is added after the cut, such as " · 5-hour"
        // in a title or "-300" in an id. The message shows just 40 characters, so a failure does
        // not print megabytes.
        EXPECT_LE(w.title.size(), kMostNameLength + 16) << w.title.left(40).toStdString();
        EXPECT_LE(w.id.size(), kMostNameLength + 16);
    }
    ASSERT_EQ(limits.resetCredits.size(), 1);
    EXPECT_LE(limits.resetCredits.first().title.size(), kMostNameLength);
}

} // namespace
