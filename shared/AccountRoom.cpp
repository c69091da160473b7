/*
 * Reduces an account to its tightest window, then ranks accounts by that figure. Both steps break
 * ties on the reset time, in opposite directions: within an account the later reset binds, since
 * room returns only then, while between accounts the sooner reset wins.
 */
#include "AccountRoom.h"

#include <limits>

namespace {

double resetOrNever(const CodexLimitWindow& window)
{
    // Infinity sorts a window without a reset time after every dated one.
    return window.resetsAt.value_or(std::numeric_limits<double>::infinity());
}

} // namespace

std::optional<AccountRoom> accountRoom(const CodexAccountSnapshot& account)
{
    if (!account.limits || account.limits->windows.isEmpty())
        return std::nullopt;
    const CodexLimitWindow* binding = nullptr;
    for (const CodexLimitWindow& window : account.limits->windows) {
        // With 40% left in two windows resetting at 100 and 200, the one at 200 binds. A full tie
        // keeps the earlier in the list.
        if (!binding || remainingPercent(window) < remainingPercent(*binding) ||
            (remainingPercent(window) == remainingPercent(*binding) &&
             resetOrNever(window) > resetOrNever(*binding)))
            binding = &window;
    }
    // Both dereferences rely on the check above that there is at least one window.
    return AccountRoom{*lowestRemainingPercent(*account.limits), *binding,
                       account.limits->blocked.has_value()};
}

std::optional<qsizetype> accountWithMostRoom(const QList<CodexAccountSnapshot>& accounts,
                                             qint64 minLeftPercent)
{
    std::optional<qsizetype> best;
    std::optional<AccountRoom> bestRoom;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts[i].errorMessage)
            continue;
        const auto room = accountRoom(accounts[i]);
        if (!room || room->blocked || room->remainingPercent < minLeftPercent)
            continue;
        if (!bestRoom || room->remainingPercent > bestRoom->remainingPercent ||
            (room->remainingPercent == bestRoom->remainingPercent &&
             resetOrNever(room->bindingWindow) < resetOrNever(bestRoom->bindingWindow))) {
            best = i;
            bestRoom = room;
        }
    }
    return best;
}
