#pragma once
// How a rate-limit reply becomes the limit snapshot that the panel and the widget show.

#include "AccountReplies.h"
#include "shared/DashboardSnapshot.h"

#include <QString>
#include <optional>

// "Current" without a length; otherwise "5-hour", "Weekly", "Monthly" and the like.
QString windowBaseTitle(std::optional<qint64> minutes);

// Windows of every limit, shortest first, then a spend cap that is not unlimited; available reset
// credits that have not expired by `now` (seconds since 2001), soonest expiry first; whether the
// server blocks the account. `now` also becomes fetchedAt.
CodexLimitSnapshot makeLimitSnapshot(const RateLimitResult& result, double now);
