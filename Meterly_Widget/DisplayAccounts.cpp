/*
 * Chooses and orders the accounts a widget shows. displayAccounts() ranks those with limits by
 * position, sorts them only when there are too many, appends those without limits and cuts the
 * list to size.
 */
#include "DisplayAccounts.h"

#include <algorithm>

namespace {

struct RankedAccount {
    qint64 lowestRemaining = -1;
    qint64 remainingSum = -1;
    qsizetype position = 0;
};

// An account without windows ranks below every account with one; a blocked account has nothing
// left.
RankedAccount rank(const CodexLimitSnapshot& limits, qsizetype position)
{
    // With -1 in both fields, an account without windows sorts below one that has 0 % left.
    RankedAccount ranked{-1, -1, position};
    const auto lowest = lowestRemainingPercent(limits);
    if (!lowest)
        return ranked;
    ranked.lowestRemaining = *lowest;
    ranked.remainingSum = 0;
    // A blocked account keeps the sum 0, whatever its windows say.
    if (limits.blocked)
        return ranked;
    for (const CodexLimitWindow& window : limits.windows)
        ranked.remainingSum += remainingPercent(window);
    return ranked;
}

} // namespace

QList<CodexAccountSnapshot> displayAccounts(const CodexDashboardSnapshot& dashboard,
                                            qsizetype limit)
{
    // Also stops a negative limit, for which mid() would return the whole list.
    if (limit < 1)
        return {};
    QList<RankedAccount> withLimits;
    QList<CodexAccountSnapshot> result;
    for (qsizetype i = 0; i < dashboard.accounts.size(); ++i) {
        if (const auto& limits = dashboard.accounts[i].limits)
            withLimits.append(rank(*limits, i));
    }
    if (withLimits.size() > limit) {
        // The highest minimum wins, then the highest sum: of two accounts whose lowest window is
        // 29 %, one with 29 + 92 = 121 precedes one with 29 + 40 = 69. The position settles full
        // ties, since std::sort does not keep the order of equals.
        std::sort(withLimits.begin(), withLimits.end(), [](const auto& a, const auto& b) {
            if (a.lowestRemaining != b.lowestRemaining)
                return a.lowestRemaining > b.lowestRemaining;
            if (a.remainingSum != b.remainingSum)
                return a.remainingSum > b.remainingSum;
            return a.position < b.position;
        });
    }
    for (const RankedAccount& ranked : withLimits)
        result.append(dashboard.accounts[ranked.position]);
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (!account.limits)
            result.append(account);
    }
    return result.mid(0, limit);
}

qint64 shownRemainingPercent(const CodexLimitSnapshot& limits, const CodexLimitWindow& window)
{
    return limits.blocked ? 0 : remainingPercent(window);
}
