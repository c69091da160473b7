#pragma once
// Which accounts a widget has room for, in the order it shows them.

#include "shared/DashboardSnapshot.h"

// At most `limit` accounts: those with limits first (the healthiest when they do not all fit,
// otherwise in dashboard order), then those without, in dashboard order.
QList<CodexAccountSnapshot> displayAccounts(const CodexDashboardSnapshot& dashboard,
                                            qsizetype limit);
