/*
 * Turns the server's rate-limit answer into the snapshot the dashboard shows. makeLimitSnapshot
 * first puts the limits in a fixed order and takes the first as the chosen one: plan, credit
 * balance, spend cap and block come from it, while the windows come from all limits. Reset credits
 * and their count belong to the whole answer. The functions keep no state, and the time is passed
 * in, so the same input gives the same snapshot.
 */
#include "LimitSnapshotMapping.h"

#include "CodePointOrder.h"
#include "shared/Instant.h"
#include "shared/OutsideText.h"

#include <algorithm>
#include <utility>

namespace {

using LimitEntry = std::pair<QString, RateLimitSnapshot>;

std::optional<double> instantOf(std::optional<qint64> unixSeconds)
{
    if (!unixSeconds)
        return std::nullopt;
    return instantFromUnixSeconds(*unixSeconds);
}

// Never returns an empty list, which makeLimitSnapshot relies on when it takes the first entry.
// Without limits by id, the single limit stands in under its own id or "codex".
QList<LimitEntry> limitEntries(const RateLimitResult& result)
{
    if (!result.rateLimitsByLimitId || result.rateLimitsByLimitId->isEmpty())
        return {{result.rateLimits.limitId.value_or(QStringLiteral("codex")), result.rateLimits}};
    QList<LimitEntry> entries = *result.rateLimitsByLimitId;
    // The order decides which limit is the chosen one, so it must not depend on how the server
    // listed them. A key sorts before longer keys that begin with it: "codex" before
    // "codex_other".
    std::sort(entries.begin(), entries.end(), [](const LimitEntry& a, const LimitEntry& b) {
        return codePointLess(a.first, b.first);
    });
    return entries;
}

CodexLimitWindow limitWindow(const QString& key, const QString& label, bool labelled,
                             const RateLimitWindow& window)
{
    const QString base = windowBaseTitle(window.windowDurationMins);
    // The id ends in the window's length, as in "codex-300". Without a length the used percentage
    // takes its place, so that id changes as usage does.
    const qint64 idNumber = window.windowDurationMins.value_or(window.usedPercent);
    // Server text is cut where it enters, so a huge name costs nothing further on.
    return {boundedText(key, kMostNameLength) + QLatin1Char('-') + QString::number(idNumber),
            labelled ? boundedText(label, kMostNameLength) + QStringLiteral(" \u00B7 ") + base
                     : base,
            std::clamp<qint64>(window.usedPercent, 0, 100), instantOf(window.resetsAt),
            window.windowDurationMins};
}

QList<CodexLimitWindow> limitWindows(const QList<LimitEntry>& entries)
{
    // With a single limit its name would tell the windows nothing apart, so titles carry it only
    // from two limits on: "5-hour" alone, "name · 5-hour" among several.
    const bool labelled = entries.size() >= 2;
    QList<CodexLimitWindow> windows;
    for (const auto& [key, snapshot] : entries) {
        const QString label =
            snapshot.limitName && !snapshot.limitName->isEmpty() ? *snapshot.limitName : key;
        // Primary goes first, and the stable sort below keeps that order between windows of equal
        // length.
        for (const auto& window : {snapshot.primary, snapshot.secondary}) {
            if (window)
                windows.append(limitWindow(key, label, labelled, *window));
        }
    }
    // A window without a length sorts after every window with one.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const CodexLimitWindow& a, const CodexLimitWindow& b) {
                         // Two windows without a length must compare as equal, so this is false
                         // when both lack one; std::stable_sort requires such a consistent order.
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
                         // A credit that expires exactly now is already left out; one without an
                         // expiry time stays as long as it is available.
                         return credit.status == QLatin1String("available") &&
                                (!credit.expiresAt ||
                                 instantFromUnixSeconds(*credit.expiresAt) > now);
                     });
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ResetCreditPayload& a, const ResetCreditPayload& b) {
                         // Soonest to expire first, then those without an expiry, ordered among
                         // themselves by id. Credits with the same expiry keep the server's order.
                         if (a.expiresAt && b.expiresAt)
                             return *a.expiresAt < *b.expiresAt;
                         if (a.expiresAt || b.expiresAt)
                             return a.expiresAt.has_value();
                         return codePointLess(a.id, b.id);
                     });
    QList<CodexResetCredit> credits;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const ResetCreditPayload& credit = kept.at(i);
        // The position keeps ids apart when expiry times are equal: two credits expiring at 5000
        // in first and second place become reset-5000-0 and reset-5000-1. It can shift once an
        // earlier credit is gone; the server's own id is carried along as the last field.
        credits.append({QStringLiteral("reset-%1-%2").arg(credit.expiresAt.value_or(0)).arg(i),
                        credit.title && !credit.title->isEmpty()
                            ? boundedText(*credit.title, kMostNameLength)
                            : QStringLiteral("Full reset"),
                        instantOf(credit.expiresAt), credit.id});
    }
    return credits;
}

// A cap that is not unlimited, as one more window; an unlimited cap's percentage means nothing.
std::optional<CodexLimitWindow> spendLimitWindow(const RateLimitSnapshot& chosen)
{
    if (!chosen.individualLimit || chosen.individualLimit->isUnlimited())
        return std::nullopt;
    const SpendControlLimit& cap = *chosen.individualLimit;
    // The server gives what remains, a window shows what is used: 30 remaining becomes 70 used.
    // Clamping first keeps the result in range, so 120 remaining gives 0 and -5 gives 100.
    return CodexLimitWindow{QStringLiteral("spend-limit"), QStringLiteral("Spend limit"),
                            100 - std::clamp<qint64>(cap.remainingPercent, 0, 100),
                            instantFromUnixSeconds(cap.resetsAt), std::nullopt};
}

// When the last used-up window of the chosen limit resets; unknown when none is used up.
std::optional<double> exhaustedUntil(const RateLimitSnapshot& chosen)
{
    std::optional<qint64> until;
    for (const auto& window : {chosen.primary, chosen.secondary}) {
        if (!window || window->usedPercent < 100)
            continue;
        // One used-up window with no reset time makes the whole answer unknown, even if the other
        // window has one.
        if (!window->resetsAt)
            return std::nullopt;
        // The account stays blocked until both windows are free, so the later time counts: resets
        // at 1000 and 5000 give 5000.
        until = std::max(until.value_or(*window->resetsAt), *window->resetsAt);
    }
    return instantOf(until);
}

CodexBlockReason reachedReason(const QString& type)
{
    if (type == QLatin1String("rate_limit_reached"))
        return CodexBlockReason::LimitReached;
    // Only the ending is compared, so whatever the type names before it leads to the same reason.
    // A type not known here still counts as a block, as UsageNotAllowed.
    if (type.endsWith(QLatin1String("_credits_depleted")))
        return CodexBlockReason::WorkspaceCreditsUsedUp;
    if (type.endsWith(QLatin1String("_usage_limit_reached")))
        return CodexBlockReason::WorkspaceUsageLimitReached;
    return CodexBlockReason::UsageNotAllowed;
}

// The server's own word on whether the account may be used; percentages and reset times never
// decide it.
std::optional<CodexAccountBlock> accountBlock(const RateLimitResult& result,
                                              const RateLimitSnapshot& chosen)
{
    // The first sign that applies wins: the reached type, then the spend control, then the general
    // flag. Absent fields count as no block.
    if (chosen.rateLimitReachedType) {
        const CodexBlockReason reason = reachedReason(*chosen.rateLimitReachedType);
        // An end time is given only for a reached rate limit; the resets of the windows say
        // nothing about when the other reasons end.
        return CodexAccountBlock{reason, reason == CodexBlockReason::LimitReached
                                             ? exhaustedUntil(chosen)
                                             : std::nullopt};
    }
    if (chosen.spendControlReached.value_or(false)) {
        std::optional<double> until;
        if (chosen.individualLimit)
            until = instantFromUnixSeconds(chosen.individualLimit->resetsAt);
        return CodexAccountBlock{CodexBlockReason::SpendLimitReached, until};
    }
    if (!result.ordinaryUsageAllowed.value_or(true))
        return CodexAccountBlock{CodexBlockReason::UsageNotAllowed, std::nullopt};
    return std::nullopt;
}

} // namespace

// Hours and days are cut down to whole numbers: 300 minutes read "5-hour", 90 read "1-hour" and
// 2880 read "2-day". Only exactly 10080 minutes is "Weekly", and everything from 43200, which is
// 30 days, is "Monthly".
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
    // A reference into entries, which must therefore stay alive and unchanged until the snapshot
    // is built.
    const RateLimitSnapshot& chosen = entries.constFirst().second;
    std::optional<QString> creditBalance;
    if (chosen.credits && chosen.credits->balance)
        creditBalance = boundedText(*chosen.credits->balance, kMostNameLength);
    std::optional<QString> plan;
    if (chosen.planType)
        plan = boundedText(*chosen.planType, kMostNameLength);
    std::optional<qint64> creditCount;
    // The server's count, not the length of the list below, which leaves out credits that are
    // expired or not available.
    if (result.rateLimitResetCredits)
        creditCount = result.rateLimitResetCredits->availableCount;
    QList<CodexLimitWindow> windows = limitWindows(entries);
    // Appended after limitWindows has sorted, so the spend cap comes last.
    if (auto spend = spendLimitWindow(chosen))
        windows.append(*spend);
    return {now,
            plan,
            std::move(windows),
            creditBalance,
            resetCredits(result, now),
            creditCount,
            accountBlock(result, chosen)};
}
