/*
 * Builds sample data for two accounts from a single `now`, so that limits, credits and usage fit
 * together. Both accounts carry the same usage history. Tests or callers with their own time can
 * use buildPreviewDashboard, while previewDashboard keeps one result for the whole process.
 */
#include "PreviewDashboard.h"

#include "shared/CodexUsageWeek.h"
#include "shared/Instant.h"
#include "shared/UserCalendar.h"

#include <array>
#include <memory>

#include <unicode/calendar.h>

namespace {

constexpr std::array<qint64, 14> kDailyTokens{420000,  730000,  510000, 1180000, 860000,
                                              1420000, 940000,  680000, 1060000, 890000,
                                              1310000, 1520000, 760000, 1240000};

CodexUsageSnapshot previewUsage(double now, const icu::Calendar& calendar)
{
    CodexUsageSnapshot usage;
    usage.fetchedAt = now;
    for (int i = 0; i < int(kDailyTokens.size()); ++i) {
        // Each round starts from a fresh clone, so the caller's calendar is left unchanged and the
        // day steps do not add up.
        std::unique_ptr<icu::Calendar> day(calendar.clone());
        UErrorCode status = U_ZERO_ERROR;
        day->setTime(instantToUDate(now), status);
        // The figures run from oldest to newest: i = 0 gives 0 - 14 + 1 = -13 days, and i = 13
        // gives today. Stepping by calendar date keeps the days distinct where a clock change
        // makes one shorter or longer than 24 hours.
        day->add(UCAL_DATE, i - int(kDailyTokens.size()) + 1, status);
        const UDate date = day->getTime(status);
        // ICU calls do nothing once the status holds an error, so one check covers all three; a
        // failed day is left out.
        if (U_FAILURE(status))
            continue;
        usage.dailyUsageBuckets.append({dayKey(instantFromUDate(date), calendar), kDailyTokens[i]});
    }
    usage.summary = {6, 48600000, 1842, 19, 2140000};
    return usage;
}

CodexLimitSnapshot personalLimits(double now)
{
    CodexLimitSnapshot limits;
    limits.fetchedAt = now;
    limits.plan = QStringLiteral("Plus");
    limits.creditBalance = QStringLiteral("0");
    limits.windows = {
        {QStringLiteral("codex-300"), QStringLiteral("5-hour"), 28, now + 8280, 300},
        {QStringLiteral("codex-10080"), QStringLiteral("Weekly"), 44, now + 345600, 10080},
    };
    const QString fullReset = QStringLiteral("Full reset");
    // The credits are listed by expiry, 9, 16 and 28 days ahead, because the medium card shows the
    // date of the first.
    limits.resetCredits = {
        {QStringLiteral("preview-1"), fullReset, now + 777600},
        {QStringLiteral("preview-2"), fullReset, now + 1382400},
        {QStringLiteral("preview-3"), fullReset, now + 2419200},
    };
    return limits;
}

CodexLimitSnapshot workLimits(double now)
{
    CodexLimitSnapshot limits;
    limits.fetchedAt = now;
    limits.plan = QStringLiteral("Business");
    limits.windows = {
        {QStringLiteral("work-300"), QStringLiteral("5-hour"), 61, now + 4440, 300},
        {QStringLiteral("work-10080"), QStringLiteral("Weekly"), 23, now + 432000, 10080},
    };
    return limits;
}

} // namespace

CodexDashboardSnapshot buildPreviewDashboard(double now, const icu::Calendar& calendar)
{
    const CodexUsageSnapshot usage = previewUsage(now, calendar);
    return {now,
            {
                {QStringLiteral("personal"), QStringLiteral("Personal"),
                 QStringLiteral("personal@example.com"), personalLimits(now), usage, std::nullopt},
                {QStringLiteral("work"), QStringLiteral("Work"), QStringLiteral("work@example.com"),
                 workLimits(now), usage, std::nullopt},
            }};
}

const CodexDashboardSnapshot& previewDashboard(const Clock& clock)
{
    // Only the first call's clock and calendar count; later calls get the same object whatever
    // clock they pass.
    static const CodexDashboardSnapshot dashboard =
        buildPreviewDashboard(clock.now(), *currentCalendar());
    return dashboard;
}
