/*
 * Sets up made-up accounts for the fake app server and saves them as the app's own settings. For
 * each account, storeFakeAccounts creates a folder, writes the scripted replies from
 * signedInScenario into it and adds a profile naming that same folder, which ties the replies to
 * the account. The index varies the email, usage and tokens, so that accounts can be told apart.
 */
#include "FakeAccounts.h"

#include "FakeScenario.h"
#include "model/AppSettings.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A signed-in account with two windows, a reset credit and two weeks of usage. The delay sits on
// "initialize", which every read sends first, so each read answers `delay` after it starts.
QJsonObject signedInScenario(int index, std::chrono::milliseconds delay)
{
    // The primary window's usage runs from 10 to 89 percent and repeats every 80 accounts: index
    // 85 gives 10 + 5 = 15.
    const QJsonObject rateLimits{
        {"limitId", "codex"},
        {"planType", "plus"},
        {"primary", QJsonObject{{"usedPercent", 10 + index % 80},
                                {"windowDurationMins", 300},
                                {"resetsAt", qint64(4102444800)}}},
        {"secondary", QJsonObject{{"usedPercent", 5}, {"windowDurationMins", 10080}}},
        {"credits", QJsonObject{{"hasCredits", true}, {"unlimited", false}, {"balance", "3"}}}};
    const QJsonObject credits{
        {"availableCount", 1},
        {"credits",
         QJsonArray{QJsonObject{
             {"id", "c1"}, {"status", "available"}, {"expiresAt", qint64(4102444800)}}}}};
    // The day is padded to two digits to keep the dates in ISO form: for account 2, day 3 becomes
    // "2026-01-03" with 3002 tokens.
    QJsonArray buckets;
    for (int day = 1; day <= 14; ++day)
        buckets.append(QJsonObject{
            {"startDate", QStringLiteral("2026-01-%1").arg(day, 2, 10, QLatin1Char('0'))},
            {"tokens", 1000 * day + index}});
    const QJsonObject replies{
        {"initialize", QJsonObject{{"delayMs", qint64(delay.count())},
                                   {"result", QJsonObject{{"userAgent", "bench"}}}}},
        {"account/read",
         fake::result(QJsonObject{
             {"account", QJsonObject{{"email", QStringLiteral("a%1@example.com").arg(index)},
                                     {"planType", "plus"}}}})},
        {"account/rateLimits/read",
         fake::result(QJsonObject{{"rateLimits", rateLimits}, {"rateLimitResetCredits", credits}})},
        {"account/usage/read",
         fake::result(QJsonObject{{"dailyUsageBuckets", buckets},
                                  {"summary", QJsonObject{{"lifetimeTokens", 123456}}}})},
    };
    return {{"replies", replies}};
}

} // namespace

bool storeFakeAccounts(const QString& home, int count, std::chrono::milliseconds delay)
{
    QList<CodexAccountProfile> profiles;
    for (int i = 0; i < count; ++i) {
        const QString folder = home + QStringLiteral("/account-%1").arg(i);
        // The folder is created before the scenario is written for it.
        QDir().mkpath(folder);
        writeScenarioForHome(folder, signedInScenario(i, delay));
        // Padding the index to 12 digits completes the last group of a UUID, so account 3 ends in
        // 000000000003 and each index gives a different id.
        profiles.append(
            {QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0')),
             QStringLiteral("Account %1").arg(i), folder});
    }
    // The executable path is saved only once the profiles have been.
    return AppSettings::saveProfiles(profiles) && AppSettings::saveExecutablePath(fakeCodexPath());
}
