#include "shared/DashboardSnapshot.h"
#include "SnapshotSamples.h"

#include <QDir>

#include <gtest/gtest.h>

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

    dashboard.accounts[0].usage->dailyUsageBuckets.clear();
    EXPECT_FALSE(dashboard.hasUsageData());
}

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
