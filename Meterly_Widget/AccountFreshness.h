#pragma once
// Whether an account's limits can be trusted now, and the words that say so where they cannot:
// a widget must never show old or failed data as if it were fresh.

#include "shared/DashboardSnapshot.h"

#include <QString>

struct AccountFreshness {
    // Its last read failed.
    bool failed = false;
    // Its limits are older than twice the refresh interval.
    bool stale = false;
    // When its limits were read; absent without limits.
    std::optional<double> fetchedAt;

    bool isFresh() const { return !failed && !stale; }
};

AccountFreshness freshnessOf(const CodexAccountSnapshot& account,
                             const CodexDashboardSnapshot& dashboard, double now);

enum class FreshnessWords {
    // The stronger warning only: old data may no longer be true at all.
    Short,
    // Both where both apply.
    Full,
};

// "STALE · 3 hr. ago", "SYNC FAILED · 4 min. ago", in full "SYNC FAILED · STALE · 3 hr. ago":
// what is wrong and how old the data is; empty while it is fresh.
QString freshnessWarning(const AccountFreshness& freshness, double now,
                         FreshnessWords words = FreshnessWords::Short);
