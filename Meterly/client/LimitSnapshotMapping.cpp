#include "LimitSnapshotMapping.h"

#include "CodePointOrder.h"
#include "shared/Instant.h"

#include <algorithm>
#include <utility>

namespace {

using LimitEntry = std::pair<QString, RateLimitSnapshot>;

QList<LimitEntry> limitEntries(const RateLimitResult& result)
{
    if (!result.rateLimitsByLimitId || result.rateLimitsByLimitId->isEmpty())
        return {{result.rateLimits.limitId.value_or(QStringLiteral("codex")), result.rateLimits}};
    QList<LimitEntry> entries = *result.rateLimitsByLimitId;
    std::sort(entries.begin(), entries.end(), [](const LimitEntry& a, const LimitEntry& b) {
        return codePointLess(a.first, b.first);
    });
    return entries;
}

CodexLimitWindow limitWindow(const QString& key, const QString& label, bool labelled,
                             const RateLimitWindow& window)
{
    const QString base = windowBaseTitle(window.windowDurationMins);
    const qint64 idNumber = window.windowDurationMins.value_or(window.usedPercent);
    std::optional<double> resetsAt;
    if (window.resetsAt)
        resetsAt = instantFromUnixSeconds(*window.resetsAt);
    return {key + QLatin1Char('-') + QString::number(idNumber),
            labelled ? label + QStringLiteral(" \u00B7 ") + base : base,
            std::clamp<qint64>(window.usedPercent, 0, 100), resetsAt, window.windowDurationMins};
}

QList<CodexLimitWindow> limitWindows(const QList<LimitEntry>& entries)
{
    const bool labelled = entries.size() >= 2;
    QList<CodexLimitWindow> windows;
    for (const auto& [key, snapshot] : entries) {
        const QString label =
            snapshot.limitName && !snapshot.limitName->isEmpty() ? *snapshot.limitName : key;
        for (const auto& window : {snapshot.primary, snapshot.secondary}) {
            if (window)
                windows.append(limitWindow(key, label, labelled, *window));
        }
    }
    // A window without a length sorts after every window with one.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const CodexLimitWindow& a, const CodexLimitWindow& b) {
                         if (!a.durationMinutes || !b.durationMinutes)
                             return a.durationMinutes.has_value() && !b.durationMinutes;
                         return *a.durationMinutes < *b.durationMinutes;
                     });
    return windows;
}

QList<CodexResetCredit> resetCredits(const RateLimitResult& result, double now)
{
    QList<ResetCreditPayload> kept;
    if (result.rateLimitResetCredits) {
        std::copy_if(result.rateLimitResetCredits->credits.cbegin(),
                     result.rateLimitResetCredits->credits.cend(), std::back_inserter(kept),
                     [now](const ResetCreditPayload& credit) {
                         return credit.status == QLatin1String("available") &&
                                (!credit.expiresAt ||
                                 instantFromUnixSeconds(*credit.expiresAt) > now);
                     });
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ResetCreditPayload& a, const ResetCreditPayload& b) {
                         if (a.expiresAt && b.expiresAt)
                             return *a.expiresAt < *b.expiresAt;
                         if (a.expiresAt || b.expiresAt)
                             return a.expiresAt.has_value();
                         return codePointLess(a.id, b.id);
                     });
    QList<CodexResetCredit> credits;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const ResetCreditPayload& credit = kept.at(i);
        std::optional<double> expiresAt;
        if (credit.expiresAt)
            expiresAt = instantFromUnixSeconds(*credit.expiresAt);
        credits.append({QStringLiteral("reset-%1-%2").arg(credit.expiresAt.value_or(0)).arg(i),
                        credit.title && !credit.title->isEmpty() ? *credit.title
                                                                 : QStringLiteral("Full reset"),
                        expiresAt, credit.id});
    }
    return credits;
}

} // namespace

QString windowBaseTitle(std::optional<qint64> minutes)
{
    if (!minutes)
        return QStringLiteral("Current");
    const qint64 m = *minutes;
    if (m >= 0 && m < 60)
        return QString::number(m) + QStringLiteral("-minute");
    if (m >= 60 && m < 1440)
        return QString::number(m / 60) + QStringLiteral("-hour");
    if (m == 10080)
        return QStringLiteral("Weekly");
    if (m >= 43200)
        return QStringLiteral("Monthly");
    // Division truncates toward zero, so a negative length reads as 0-day.
    return QString::number(m / 1440) + QStringLiteral("-day");
}

CodexLimitSnapshot makeLimitSnapshot(const RateLimitResult& result, double now)
{
    const QList<LimitEntry> entries = limitEntries(result);
    const RateLimitSnapshot& chosen = entries.constFirst().second;
    std::optional<QString> creditBalance;
    if (chosen.credits)
        creditBalance = chosen.credits->balance;
    std::optional<qint64> creditCount;
    if (result.rateLimitResetCredits)
        creditCount = result.rateLimitResetCredits->availableCount;
    return {now,           chosen.planType,           limitWindows(entries),
            creditBalance, resetCredits(result, now), creditCount};
}
