/*
 * Checks the values that views derive from a dashboard snapshot: names, plan labels, home folders,
 * which limit windows fit, and whether the data is stale. Small lambdas build records in which
 * only the members under test vary. The remaining tests start from the shared samples and change
 * them, so they rely on what those samples hold.
 */
#include "shared/DashboardSnapshot.h"
#include "SnapshotSamples.h"

#include <QDir>

#include <gtest/gtest.h>

// Trimming decides whether there is a name to show. Only the name is shown trimmed; the email is
// returned with its spaces, and with neither a fixed text stands in.
TEST(DashboardSnapshot, DisplayNamePrefersTrimmedNameThenEmail)
{
    const auto account = [](QString name, std::optional<QString> email) {
        return CodexAccountSnapshot{QStringLiteral("x"), name, email, {}, {}, {}};
    };
    EXPECT_EQ(account(QStringLiteral(" \t Work \n"), {}).displayName(), QStringLiteral("Work"));
    EXPECT_EQ(account(QStringLiteral("   "), {}).displayName(), QStringLiteral("Codex Account"));
    EXPECT_EQ(account(QStringLiteral("\n"), QStringLiteral(" a@b.invalid")).displayName(),
              QStringLiteral(" a@b.invalid"));
}

// The "é" case shows that the capital is not limited to ASCII letters. An empty plan gives no
// label, just like an absent one.
TEST(DashboardSnapshot, PlanLabelCapitalisesTheFirstCharacter)
{
    CodexLimitSnapshot limits = sampleLimits();
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("pro"), QStringLiteral("Pro")},
        {QStringLiteral("plus"), QStringLiteral("Plus")},
        {QStringLiteral("éco"), QStringLiteral("Éco")},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [plan, label] : cases) {
        limits.plan = plan;
        EXPECT_EQ(limits.planLabel(), label);
    }
}

TEST(DashboardSnapshot, UsageDataAndAccountsWithLimits)
{
    CodexDashboardSnapshot dashboard = sampleDashboard();
    EXPECT_TRUE(dashboard.hasUsageData());
    EXPECT_EQ(dashboard.accountsWithLimits().size(), 1);

    // The usage record stays in place, so this shows that its buckets decide, not its presence.
    dashboard.accounts[0].usage->dailyUsageBuckets.clear();
    EXPECT_FALSE(dashboard.hasUsageData());
}

// An empty home counts as none. A tilde is expanded only at the start of the path; in "/srv/a~b"
// it is an ordinary character.
TEST(DashboardSnapshot, ExpandedCodexHome)
{
    const auto profile = [](std::optional<QString> home) {
        return CodexAccountProfile{QStringLiteral("p"), QStringLiteral("P"), home};
    };
    EXPECT_EQ(profile(std::nullopt).expandedCodexHome(), std::nullopt);
    EXPECT_EQ(profile(QString()).expandedCodexHome(), std::nullopt);
    EXPECT_EQ(profile(QStringLiteral("~/.codex-work")).expandedCodexHome(),
              QDir::homePath() + QStringLiteral("/.codex-work"));
    EXPECT_EQ(profile(QStringLiteral("~")).expandedCodexHome(), QDir::homePath());
    EXPECT_EQ(profile(QStringLiteral("/srv/a~b")).expandedCodexHome(), QStringLiteral("/srv/a~b"));
    EXPECT_EQ(profile(QStringLiteral("~root/x")).expandedCodexHome(), QStringLiteral("/root/x"));
}

TEST(DashboardSnapshot, ViewsShowTheWindowsWithTheLeastRemainingInListOrder)
{
    const auto window = [](const char* id, qint64 used) {
        return CodexLimitWindow{QString::fromLatin1(id), QString::fromLatin1(id), used, {}, {}};
    };
    // Two limits with a 5-hour and a weekly window each; the second limit's weekly binds.
    CodexLimitSnapshot limits = sampleLimits();
    limits.windows = {window("codex-300", 8), window("spark-300", 40), window("codex-10080", 30),
                      window("spark-10080", 71)};
    const auto ids = [](const ShownWindows& shown) {
        QStringList list;
        for (const CodexLimitWindow& w : shown.windows)
            list.append(w.id);
        return list.join(u' ');
    };
    // Each case holds the room, the ids shown and how many are left out. The windows have 92, 60,
    // 70 and 29 percent remaining, so room for two picks 29 and 60. They then appear in list
    // order, with spark-300 first although it has more left.
    const std::tuple<qsizetype, const char*, qsizetype> cases[] = {
        {1, "spark-10080", 3},
        {2, "spark-300 spark-10080", 2},
        {3, "spark-300 codex-10080 spark-10080", 1},
        {9, "codex-300 spark-300 codex-10080 spark-10080", 0},
        {0, "", 4},
    };
    for (const auto& [room, expected, more] : cases) {
        const ShownWindows shown = windowsToShow(limits, room);
        EXPECT_EQ(ids(shown), QString::fromLatin1(expected)) << room;
        EXPECT_EQ(shown.more, more) << room;
    }
    // Equal remaining keeps the list's order.
    limits.windows = {window("a", 50), window("b", 50), window("c", 50)};
    EXPECT_EQ(ids(windowsToShow(limits, 2)), QStringLiteral("a b"));
}

// Data goes stale once its age exceeds twice the interval: with the default of 5 minutes, 600
// seconds is still fresh and 601 is not. An interval of 0 counts as 1 minute, so 121 seconds is
// too old. The largest interval must survive the doubling without wrapping round.
TEST(DashboardSnapshot, DataIsStaleAfterTwiceTheRefreshInterval)
{
    CodexDashboardSnapshot dashboard = sampleDashboard();
    const double now = 1'800'000'000;
    const std::tuple<std::optional<qint64>, double, bool> cases[] = {
        {std::nullopt, now - 600, false}, // the default 5 minutes
        {std::nullopt, now - 601, true},
        {15, now - 1799, false},
        {15, now - 3 * 3600, true},
        {0, now - 121, true}, // nonsense intervals count as one minute
        {std::numeric_limits<qint64>::max(), now - 3 * 3600, false},
    };
    for (const auto& [interval, fetchedAt, stale] : cases) {
        dashboard.refreshIntervalMinutes = interval;
        EXPECT_EQ(dashboard.isStale(fetchedAt, now), stale) << interval.value_or(-1);
    }
    // Two copies of one account that differ only in their error, so the error alone decides which
    // one counts as connected.
    dashboard.accounts = {dashboard.accounts.first(), dashboard.accounts.first()};
    dashboard.accounts[0].errorMessage.reset();
    dashboard.accounts[1].errorMessage = QStringLiteral("Not signed in");
    EXPECT_EQ(dashboard.connectedAccounts(), 1);
}
