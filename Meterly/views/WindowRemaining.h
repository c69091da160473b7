#pragma once
// How much of a rate-limit window is left: 100 - usedPercent, limited to 0..100.

#include "DashboardSnapshot.h"

#include <algorithm>

inline qint64 windowRemainingPercent(const CodexLimitWindow& window)
{
    // Clamping the used share first keeps extreme stored values from overflowing.
    return 100 - std::clamp<qint64>(window.usedPercent, 0, 100);
}
