#pragma once
// How much room an account has now: the lowest remaining share over its windows, and the window
// that share belongs to. A blocked account has none, whatever its windows say.

#include "DashboardSnapshot.h"

#include <optional>

struct AccountRoom {
    qint64 remainingPercent = 0;
    // The window that binds; of two as low, the one that resets later.
    CodexLimitWindow bindingWindow;
    bool blocked = false;

    bool operator==(const AccountRoom&) const = default;
};

// Absent without limits or without windows.
std::optional<AccountRoom> accountRoom(const CodexAccountSnapshot& account);

// Of the accounts that were read and are not blocked, the one whose room is largest and at least
// `minLeftPercent`; of two as large, the one whose binding window resets sooner. Limits from a
// read that failed may be long gone, so such an account is never chosen.
std::optional<qsizetype> accountWithMostRoom(const QList<CodexAccountSnapshot>& accounts,
                                             qint64 minLeftPercent = 0);
