/*
 * Checks that snapshots and account profiles survive being written as JSON and read back, and that
 * the written form stays stable. Most tests encode a sample, decode it and compare the whole
 * records. The others feed in hand-written JSON to fix what a reader accepts: unknown members are
 * skipped, absent and null optionals mean the same, and errors name the member at fault. Members
 * added to the format later must stay optional, so that older stores still load.
 */
#include "shared/SnapshotJson.h"
#include "SnapshotSamples.h"
#include "shared/OutsideText.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Bytes that are not a JSON object give an empty object here, so a comparison fails instead of the
// parse going unnoticed.
QJsonObject parsed(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QByteArray encoded(const CodexDashboardSnapshot& dashboard)
{
    const auto bytes = encodeDashboard(dashboard);
    EXPECT_TRUE(bytes.hasValue());
    return bytes.value();
}

} // namespace

TEST(SnapshotJson, FullDashboardRoundTripsAndIsCompact)
{
    const QByteArray bytes = encoded(sampleDashboard());
    // Parsing the bytes and writing them again compactly must change nothing, which rules out
    // extra spaces and a different member order.
    EXPECT_EQ(bytes, QJsonDocument::fromJson(bytes).toJson(QJsonDocument::Compact));
    // Absent optionals are left out rather than written as null. The search covers the text values
    // too, so the sample must not contain that word.
    EXPECT_FALSE(bytes.contains("null"));
    const auto decoded = decodeDashboard(bytes);
    ASSERT_TRUE(decoded.hasValue()) << qPrintable(decoded.error());
    EXPECT_EQ(decoded.value(), sampleDashboard());
}

TEST(SnapshotJson, EdgeRecordsRoundTrip)
{
    // A time before 2001 is negative, and a dashboard may have no accounts; both are valid.
    const CodexDashboardSnapshot empty{-3600.5, {}};
    EXPECT_EQ(decodeDashboard(encoded(empty)).value(), empty);

    // The sample's second account has nothing but its id and name, so no other member may be
    // written for it.
    const QJsonObject bare = parsed(encoded(sampleDashboard()))
                                 .value(QLatin1String("accounts"))
                                 .toArray()
                                 .at(1)
                                 .toObject();
    EXPECT_EQ(bare.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));

    EXPECT_EQ(toJson(CodexUsageSummary{}), QJsonObject());
}

TEST(SnapshotJson, InstantKeepsItsFractionThroughWriteReadWrite)
{
    // 2024-01-01T00:00:00.5Z
    const double instant = 725846400.5;
    const CodexDashboardSnapshot dashboard{instant, {}};
    const QByteArray first = encoded(dashboard);
    // Looks at the text itself: a round trip alone would not show whether the number is written in
    // plain decimal form.
    EXPECT_TRUE(first.contains("725846400.5")) << first.constData();
    const auto back = decodeDashboard(first);
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(back->updatedAt, instant);
    EXPECT_EQ(encoded(back.value()), first);

    // The sum is 0.30000000000000004. Written with fewer digits, it would read back as 0.3, which
    // is a different double.
    const double awkward = 0.1 + 0.2; // needs all 17 digits
    EXPECT_EQ(decodeDashboard(encoded({awkward, {}}))->updatedAt, awkward);
}

// "future" and "color" stand for members this reader does not know, one in the dashboard and one
// in an account. Only optional members may be null; the next test shows that a required one may
// not.
TEST(SnapshotJson, ReadsNullOptionalsAsAbsentAndIgnoresUnknownMembers)
{
    const auto decoded = decodeDashboard(
        R"({"updatedAt":1,"future":[1,2],"accounts":[{"id":"a","name":"A","email":null,)"
        R"("limits":null,"usage":null,"errorMessage":null,"color":"blue"}]})");
    ASSERT_TRUE(decoded.hasValue()) << qPrintable(decoded.error());
    const CodexAccountSnapshot expected{QStringLiteral("a"), QStringLiteral("A"), std::nullopt,
                                        std::nullopt,        std::nullopt,        std::nullopt};
    EXPECT_EQ(decoded->accounts, QList<CodexAccountSnapshot>{expected});
}

// An error gives the path to the member, with dots between names and an index in brackets for list
// items. Whole numbers are strict: 12.5 is refused instead of rounded, and 1e30 is refused because
// it does not fit in 64 bits. The usage summary must be present even when it has nothing in it.
TEST(SnapshotJson, FailingReadsNameTheMember)
{
    struct Case {
        const char* json;
        const char* messagePart;
    };
    const Case cases[] = {
        {R"({"accounts":[]})", "updatedAt: missing"},
        {R"({"updatedAt":"2024-01-01T00:00:00Z","accounts":[]})", "updatedAt: expected a number"},
        {R"({"updatedAt":null,"accounts":[]})", "updatedAt: null"},
        {R"({"updatedAt":1,"accounts":[{"id":"a","name":"A","limits":{"fetchedAt":1,)"
         R"("windows":[{"id":"w","title":"T","usedPercent":12.5}],"resetCredits":[]}}]})",
         "accounts[0].limits.windows[0].usedPercent: expected a whole number"},
        {R"({"updatedAt":1,"accounts":[{"id":"a","name":"A","usage":{"fetchedAt":1,)"
         R"("dailyUsageBuckets":[{"startDate":"2024-01-01","tokens":1e30}],"summary":{}}}]})",
         "accounts[0].usage.dailyUsageBuckets[0].tokens"},
        {R"({"updatedAt":1,"accounts":[{"id":"a","name":"A","usage":{"fetchedAt":1,)"
         R"("dailyUsageBuckets":[]}}]})",
         "accounts[0].usage.summary: missing"},
        {R"({"updatedAt":1,"accounts":{}})", "accounts: expected an array"},
        {R"([1,2])", "expected a JSON object"},
        {R"({"updatedAt":1,)", ""},
    };
    for (const Case& c : cases) {
        const auto decoded = decodeDashboard(c.json);
        ASSERT_FALSE(decoded.hasValue()) << c.json;
        EXPECT_TRUE(decoded.error().contains(QLatin1String(c.messagePart)))
            << c.json << " gave " << qPrintable(decoded.error());
    }
}

// Doubles hold whole numbers exactly only up to 2^53. The largest 64-bit value would come back
// changed if it passed through one on the way out or in.
TEST(SnapshotJson, IntegersUseTheWhole64BitRange)
{
    const qint64 huge = std::numeric_limits<qint64>::max();
    CodexUsageSnapshot usage = sampleUsage();
    usage.dailyUsageBuckets = {{QStringLiteral("2024-03-04"), huge}};
    CodexAccountSnapshot account{
        QStringLiteral("a"), QStringLiteral("A"), std::nullopt, std::nullopt, usage, std::nullopt};
    const CodexDashboardSnapshot dashboard{1, {account}};
    EXPECT_EQ(decodeDashboard(encoded(dashboard)).value(), dashboard);
}

// JSON has no form for NaN, so encoding reports a failure instead of writing something the reader
// would refuse.
TEST(SnapshotJson, RefusesToWriteATimeJsonCannotCarry)
{
    const CodexDashboardSnapshot dashboard{std::numeric_limits<double>::quiet_NaN(), {}};
    EXPECT_FALSE(encodeDashboard(dashboard).hasValue());
}

TEST(SnapshotJson, ProfilesRoundTripAndLeaveOutAnAbsentFolder)
{
    const QList<CodexAccountProfile> profiles{
        {QStringLiteral("default"), QStringLiteral("Default"), std::nullopt},
        {QStringLiteral("7A"), QStringLiteral("Work"), QStringLiteral("~/.codex-work")}};
    const QByteArray bytes = encodeProfiles(profiles);
    // Members come out sorted by name, which is why codexHome precedes id. The home folder is
    // stored as it was entered, with its tilde.
    EXPECT_EQ(bytes, QByteArray(R"([{"id":"default","name":"Default"},)"
                                R"({"codexHome":"~/.codex-work","id":"7A","name":"Work"}])"));
    EXPECT_EQ(decodeProfiles(bytes).value(), profiles);
    // The top level must be an array, and a profile needs a name as well as an id.
    EXPECT_FALSE(decodeProfiles(R"({"id":"x"})").hasValue());
    EXPECT_FALSE(decodeProfiles(R"([{"id":"x"}])").hasValue());
}

TEST(SnapshotJson, ResetCreditCountAndCreditIdsAreOptionalAdditions)
{
    // Stored before the server's count and credit ids were kept: the count is the listed credits.
    const QByteArray before =
        R"({"fetchedAt":1,"windows":[],"resetCredits":[{"id":"reset-0-0","title":"Full reset"}]})";
    const auto old = decodeLimitSnapshot(before);
    ASSERT_TRUE(old.hasValue()) << qPrintable(old.error());
    EXPECT_FALSE(old->resetCreditCount);
    EXPECT_FALSE(old->resetCredits.at(0).creditId);
    EXPECT_EQ(old->resetCreditTotal(), 1);

    // Written with them: the same members as before plus two, which a reader that does not know
    // them skips like any unknown member.
    CodexLimitSnapshot counted = old.value();
    counted.resetCreditCount = 3;
    counted.resetCredits[0].creditId = QStringLiteral("rc_1");
    QJsonObject written = toJson(counted);
    // take removes the member as it returns it. With both additions taken out, what is left must
    // equal the record written without them.
    EXPECT_EQ(written.take(QLatin1String("resetCreditCount")).toInteger(), 3);
    // The array and the object are copies, so the changed credit has to be put back into the
    // array, and the array into the record, before the comparison.
    QJsonArray credits = written.value(QLatin1String("resetCredits")).toArray();
    QJsonObject credit = credits.at(0).toObject();
    EXPECT_EQ(credit.take(QLatin1String("creditId")).toString(), "rc_1");
    credits[0] = credit;
    written.insert(QLatin1String("resetCredits"), credits);
    EXPECT_EQ(written, toJson(old.value()));

    const QByteArray bytes = QJsonDocument(toJson(counted)).toJson(QJsonDocument::Compact);
    // Renaming the two members makes them unknown, so this reader behaves like one that never
    // learned them and must arrive at the old record.
    QByteArray unknownToTheReader = bytes;
    unknownToTheReader.replace("\"resetCreditCount\"", "\"laterMember\"")
        .replace("\"creditId\"", "\"laterCreditMember\"");
    EXPECT_EQ(decodeLimitSnapshot(unknownToTheReader).value(), old.value());
    EXPECT_EQ(decodeLimitSnapshot(bytes).value(), counted);
    // The stored count takes precedence over the list: 3 in total with 1 listed leaves 2 unlisted.
    EXPECT_EQ(counted.resetCreditTotal(), 3);
    EXPECT_EQ(counted.unlistedResetCredits(), 2);
}

TEST(SnapshotJson, ABlockIsAnOptionalAdditionThatRoundTrips)
{
    const QByteArray before = R"({"fetchedAt":1,"windows":[],"resetCredits":[]})";
    const auto old = decodeLimitSnapshot(before);
    ASSERT_TRUE(old.hasValue()) << qPrintable(old.error());
    EXPECT_FALSE(old->blocked);
    // Without a block the member is not written at all, so such a record looks the same as one
    // from before blocks existed.
    EXPECT_FALSE(toJson(old.value()).contains(QLatin1String("blocked")));

    // The times 0 and -1 are real instants and must be written. Only an absent time leaves "until"
    // out, so a test for zero could not replace the optional.
    const struct {
        CodexAccountBlock block;
        const char* stored;
    } cases[] = {
        {{CodexBlockReason::LimitReached, 725846400.5},
         R"({"reason":"limitReached","until":725846400.5})"},
        {{CodexBlockReason::WorkspaceCreditsUsedUp, std::nullopt},
         R"({"reason":"workspaceCreditsUsedUp"})"},
        {{CodexBlockReason::WorkspaceUsageLimitReached, -1.0},
         R"({"reason":"workspaceUsageLimitReached","until":-1})"},
        {{CodexBlockReason::SpendLimitReached, 0.0}, R"({"reason":"spendLimitReached","until":0})"},
        {{CodexBlockReason::UsageNotAllowed, std::nullopt}, R"({"reason":"usageNotAllowed"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CodexLimitSnapshot blocked = old.value();
        blocked.blocked = c.block;
        const QJsonObject written = toJson(blocked);
        // Compares parsed objects instead of text, so the order of the members plays no part.
        EXPECT_EQ(written.value(QLatin1String("blocked")).toObject(), parsed(c.stored));
        const auto back =
            decodeLimitSnapshot(QJsonDocument(written).toJson(QJsonDocument::Compact));
        ASSERT_TRUE(back.hasValue()) << qPrintable(back.error());
        EXPECT_EQ(back.value(), blocked);
    }

    // A reason a later Meterly wrote still reads as blocked; null reads as not blocked; a block
    // without a reason fails naming it.
    EXPECT_EQ(decodeLimitSnapshot(
                  R"({"fetchedAt":1,"windows":[],"resetCredits":[],"blocked":{"reason":"later"}})")
                  ->blocked,
              (CodexAccountBlock{CodexBlockReason::UsageNotAllowed, std::nullopt}));
    EXPECT_FALSE(
        decodeLimitSnapshot(R"({"fetchedAt":1,"windows":[],"resetCredits":[],"blocked":null})")
            ->blocked);
    const auto missingReason =
        decodeLimitSnapshot(R"({"fetchedAt":1,"windows":[],"resetCredits":[],"blocked":{}})");
    ASSERT_FALSE(missingReason.hasValue());
    EXPECT_TRUE(missingReason.error().contains(QLatin1String("blocked.reason")))
        << qPrintable(missingReason.error());
}

// A dashboard stored without the interval still loads and leaves it unset. Once set, the interval
// is written under its own name, in its sorted place between the accounts and the time.
TEST(SnapshotJson, TheRefreshIntervalIsAnOptionalAddition)
{
    const auto old = decodeDashboard(R"({"updatedAt":5,"accounts":[]})");
    ASSERT_TRUE(old.hasValue()) << qPrintable(old.error());
    EXPECT_FALSE(old->refreshIntervalMinutes);
    CodexDashboardSnapshot withInterval = old.value();
    withInterval.refreshIntervalMinutes = 15;
    EXPECT_EQ(encoded(withInterval),
              R"({"accounts":[],"refreshIntervalMinutes":15,"updatedAt":5})");
    EXPECT_EQ(decodeDashboard(encoded(withInterval)).value(), withInterval);
}

TEST(SnapshotJson, StoredOutsideTextIsBoundedOnTheWayIn)
{
    // Another program may have written the store: a view must never get megabytes to lay out.
    CodexDashboardSnapshot huge = sampleDashboard();
    const QString big(1024 * 1024, QLatin1Char('w'));
    // A reference, so the changes land in the dashboard that is encoded below. The sample's first
    // account must have limits with at least one window, since both are used without a check.
    CodexAccountSnapshot& account = huge.accounts[0];
    account.name = big;
    account.email = big;
    account.errorMessage = big;
    account.limits->plan = big;
    account.limits->windows[0].title = big;
    // Added at the end of the list, which is why the check below looks at the last credit.
    account.limits->resetCredits.append({QStringLiteral("r"), big, std::nullopt});

    const auto decoded = decodeDashboard(encoded(huge));
    ASSERT_TRUE(decoded.hasValue()) << qPrintable(decoded.error());
    const CodexAccountSnapshot& read = decoded->accounts[0];
    // Names, emails, plans and titles share one bound. The expected text comes from boundedText,
    // so the cut must fall in the same place and not merely keep within the length.
    for (const QString& text :
         {read.name, *read.email, *read.limits->plan, read.limits->windows[0].title,
          read.limits->resetCredits.last().title})
        EXPECT_EQ(text, boundedText(big, kMostNameLength));
    // Error messages have a bound of their own.
    EXPECT_EQ(*read.errorMessage, boundedText(big, kMostMessageLength));
    // Ordinary text is kept as it was.
    EXPECT_EQ(decoded->accounts[1], huge.accounts[1]);
}
