#include "SampleDashboard.h"

#include "shared/CodexUsageWeek.h"
#include "shared/UserCalendar.h"

namespace {

constexpr double kHour = 3600;
constexpr double kDay = 24 * kHour;

QList<CodexUsageDay> dailyUsage(double now, const QList<qint64>& tokensFromOldest)
{
    const auto calendar = currentCalendar();
    QList<CodexUsageDay> days;
    const qsizetype count = tokensFromOldest.size();
    for (qsizetype i = 0; i < count; ++i)
        days.append(
            {dayKey(now - double(count - 1 - i) * kDay, *calendar), tokensFromOldest.at(i)});
    return days;
}

} // namespace

QList<CodexAccountProfile> sampleProfiles()
{
    return {{CodexAccountProfile::kDefaultId, QStringLiteral("Personal"), std::nullopt},
            {QStringLiteral("6F1C2B4E-0A77-4C1F-9E59-2D6B8A3C5E10"), QStringLiteral("Work"),
             QStringLiteral("~/.codex-work")}};
}

CodexDashboardSnapshot sampleDashboard(double now)
{
    const QList<CodexAccountProfile> profiles = sampleProfiles();
    CodexAccountSnapshot personal{
        profiles.at(0).id,
        profiles.at(0).name,
        QStringLiteral("ada@example.com"),
        CodexLimitSnapshot{
            now - 4 * 60,
            QStringLiteral("plus"),
            {{QStringLiteral("codex-300"), QStringLiteral("5-hour"), 38, now + 2 * kHour + 14 * 60,
              300},
             {QStringLiteral("codex-10080"), QStringLiteral("Weekly"), 71,
              now + 3 * kDay + 5 * kHour, 10080}},
            std::nullopt,
            {{QStringLiteral("reset-1-0"), QStringLiteral("Full reset"),
              now + 1 * kDay + 6 * kHour},
             {QStringLiteral("reset-2-1"), QStringLiteral("Full reset"), now + 12 * kDay},
             {QStringLiteral("reset-0-2"), QStringLiteral("Full reset"), std::nullopt}}},
        CodexUsageSnapshot{now - 4 * 60,
                           dailyUsage(now, {310'000, 0, 1'240'000, 2'050'000, 880'000, 1'460'000,
                                            620'000, 1'930'000, 2'410'000, 1'120'000}),
                           CodexUsageSummary{6, 48'200'000, 1260, 19, 3'100'000}},
        std::nullopt};
    CodexAccountSnapshot work{
        profiles.at(1).id,
        profiles.at(1).name,
        QStringLiteral("ada@work.example"),
        CodexLimitSnapshot{
            now - 4 * 60,
            QStringLiteral("pro"),
            {{QStringLiteral("codex-300"), QStringLiteral("5-hour"), 92, now + 41 * 60, 300},
             {QStringLiteral("codex-10080"), QStringLiteral("Weekly"), 77,
              now + 5 * kDay + 2 * kHour, 10080}},
            std::nullopt,
            {}},
        CodexUsageSnapshot{now - 4 * 60,
                           dailyUsage(now, {1'800'000, 2'600'000, 940'000, 3'200'000, 2'750'000,
                                            1'310'000, 2'980'000}),
                           CodexUsageSummary{12, 96'400'000, 2210, 31, 4'800'000}},
        std::nullopt};
    return {now - 4 * 60, {personal, work}};
}

CodexDashboardSnapshot failingTwoLimitDashboard(double now)
{
    const QList<CodexAccountProfile> profiles = sampleProfiles();
    const double readAt = now - 3 * kHour;
    const auto window = [readAt](const QString& limit, qint64 minutes, qint64 used,
                                 double resetsIn) {
        const QString base = minutes == 300 ? QStringLiteral("5-hour") : QStringLiteral("Weekly");
        return CodexLimitWindow{limit.toLower() + QLatin1Char('-') + QString::number(minutes),
                                limit + QStringLiteral(" \u00B7 ") + base, used, readAt + resetsIn,
                                minutes};
    };
    const QString codex = QStringLiteral("codex");
    const QString spark = QStringLiteral("GPT-5.3-Codex-Spark");
    CodexAccountSnapshot personal{
        profiles.at(0).id,
        QStringLiteral("Ada Lovelace"),
        QStringLiteral("ada@example.com"),
        CodexLimitSnapshot{readAt,
                           QStringLiteral("Enterprise Business Premium Annual"),
                           {window(codex, 300, 38, 2 * kHour), window(spark, 300, 12, 4 * kHour),
                            window(codex, 10080, 45, 3 * kDay), window(spark, 10080, 71, 3 * kDay)},
                           std::nullopt,
                           {{QStringLiteral("reset-1-0"), QStringLiteral("Full reset"),
                             now + 1 * kDay + 6 * kHour}}},
        std::nullopt,
        QStringLiteral("Codex did not respond within 10 seconds.")};
    CodexAccountSnapshot work{
        profiles.at(1).id,
        profiles.at(1).name,
        QStringLiteral("ada@work.example"),
        CodexLimitSnapshot{readAt,
                           QStringLiteral("pro"),
                           {window(codex, 300, 20, 41 * 60), window(spark, 300, 5, 3 * kHour),
                            window(codex, 10080, 33, 5 * kDay), window(spark, 10080, 48, 5 * kDay)},
                           std::nullopt,
                           {}},
        std::nullopt,
        QStringLiteral("Codex app server: Not signed in. Run `codex login` in this folder first.")};
    return {now - 4, {personal, work}, kDefaultRefreshIntervalMinutes};
}
