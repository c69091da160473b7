#pragma once
// What `meterly status` reports, built from the stored dashboard: the accounts shown (all, or the
// one asked for), the window with the lowest remaining share, and the state a bar colours by.

#include "model/PaceReadings.h"
#include "shared/DashboardSnapshot.h"

#include <QString>

#include <optional>

enum class StatusClass { Ok, Warning, Critical, Stale, Empty };

// The account with the least left, and its window with the least left (none for a blocked
// account without windows). A blocked account has 0 % left.
struct StatusLowest {
    QString accountId;
    std::optional<QString> windowId;
    qint64 remainingPercent = 0;
    // Where it sits in the report's dashboard.
    qsizetype accountIndex = 0;
    std::optional<qsizetype> windowIndex;

    bool operator==(const StatusLowest&) const = default;
};

struct StatusReport {
    // The stored dashboard, limited to the chosen account; absent when nothing is stored.
    std::optional<CodexDashboardSnapshot> dashboard;
    std::optional<StatusLowest> lowest;
    StatusClass statusClass = StatusClass::Empty;
    // When the dashboard counts as stale (twice the refresh interval after its update).
    std::optional<double> staleAt;
    // The app's recent readings of each window, for the pace forecast.
    PaceReadings paceReadings;
};

// "empty" without a window or a block to report; else "stale" for an old dashboard; else
// "critical" at 10 % remaining or less (a blocked account has 0 %), "warning" at 25 % or less,
// "ok" above.
StatusReport makeStatusReport(std::optional<CodexDashboardSnapshot> dashboard,
                              const std::optional<QString>& account, double now,
                              qint64 refreshIntervalMinutes);

// "ok", "warning", "critical", "stale", "empty"
QString statusClassName(StatusClass statusClass);

// The account and window the lowest share belongs to; the report must have one. The window is
// null for a blocked account without windows.
const CodexAccountSnapshot& lowestAccount(const StatusReport& report);
const CodexLimitWindow* lowestWindow(const StatusReport& report);
