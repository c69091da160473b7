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
