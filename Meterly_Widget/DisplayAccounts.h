#pragma once
// Which accounts a widget has room for, in the order it shows them, and what it says is left.

#include "shared/DashboardSnapshot.h"

// At most `limit` accounts: those with limits first (the healthiest when they do not all fit,
// otherwise in dashboard order), then those without, in dashboard order.
QList<CodexAccountSnapshot> displayAccounts(const CodexDashboardSnapshot& dashboard,
                                            qsizetype limit);

// What a view shows as left of `window`: nothing while the server blocks the account, whose reason
// the view says beside it.
qint64 shownRemainingPercent(const CodexLimitSnapshot& limits, const CodexLimitWindow& window);
