/*
 * Builds a dashboard in memory whose usage percentages, names and token counts vary with the
 * account index.
 */
#include "BenchDashboards.h"

#include <QDate>

CodexDashboardSnapshot benchDashboard(int accounts, int usageDays, double now)
{
    CodexDashboardSnapshot dashboard{now, {}};
    // Today is the last bucket: with 365 days the first one lies 364 days back. The dates follow
    // the machine's calendar, not `now`.
    const QDate firstDay = QDate::currentDate().addDays(1 - usageDays);
    for (int a = 0; a < accounts; ++a) {
        // The remainder keeps the first window's percentage within 0 to 100: account 14 gets 98,
        // account 15 gets 105 % 101 = 4.
        const CodexLimitSnapshot limits{
            now - 30,
            QStringLiteral("pro"),
            {{QStringLiteral("codex-300"), QStringLiteral("5-hour"), (a * 7) % 101, now + 3600,
              300},
             {QStringLiteral("codex-10080"), QStringLiteral("Weekly"), 40, now + 400000, 10080}},
            QStringLiteral("12.5"),
            {{QStringLiteral("reset-0-0"), QStringLiteral("Full reset"), now + 86400 * 3}}};
        CodexUsageSnapshot usage{now - 30, {}, {}};
        for (int d = 0; d < usageDays; ++d)
            usage.dailyUsageBuckets.append(
                {firstDay.addDays(d).toString(Qt::ISODate), qint64(1000) * d + a});
        usage.summary.lifetimeTokens = 123456789;
        usage.summary.currentStreakDays = 12;
        dashboard.accounts.append(
            {QStringLiteral("ACCOUNT-%1").arg(a), QStringLiteral("Account %1").arg(a),
             QStringLiteral("a%1@example.com").arg(a), limits, usage, std::nullopt});
    }
    return dashboard;
}
