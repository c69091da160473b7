#pragma once
// Which desktop notifications a dashboard calls for: a window's remaining falling to a threshold,
// a forecast that runs out before the reset, a reset credit about to expire, an account the server
// blocks, and (optionally) a window that has reset after running low. What was notified is
// remembered per window period, per credit and per block, so each fires once; the memory forgets
// ended periods, gone credits and lifted blocks.

#include "shared/DashboardSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

struct AlertSettings {
    static constexpr qint64 kDefaultWarningPercent = 25;
    static constexpr qint64 kDefaultCriticalPercent = 10;

    bool lowRemaining = true;
    bool runsOut = true;
    bool creditExpiry = true;
    bool windowReset = false;
    qint64 warningPercent = kDefaultWarningPercent;
    qint64 criticalPercent = kDefaultCriticalPercent;

    bool operator==(const AlertSettings&) const = default;
};

struct DesktopAlert {
    enum class Kind {
        // A window's remaining fell to the warning or the critical threshold.
        lowRemaining,
        // At the recent pace the window runs out before it resets.
        runsOut,
        // A reset credit expires soon.
        creditExpiry,
        // A window that had run low has reset, and the server does not block the account.
        windowReset,
        // The server says the account may not be used now.
        blocked,
    };

    Kind kind = Kind::lowRemaining;
    // Alerts with the same key replace one another on screen (one per window or credit).
    QString replaceKey;
    QString accountName;
    // The window's title; empty for a credit.
    QString windowTitle;
    qint64 remainingPercent = 0;
    // When the window resets, or when the credit expires.
    double resetsAt = 0;
    // When the window runs out at this pace (runsOut only).
    double runsOutAt = 0;
    // At the critical threshold, or blocked.
    bool critical = false;
    // Why and until when (blocked only).
    std::optional<CodexAccountBlock> block = std::nullopt;
    // How many of the account's credits expire soon; resetsAt is the first (creditExpiry only).
    qint64 creditCount = 0;

    bool operator==(const DesktopAlert&) const = default;
};

// What was notified: a key per alert and window period (or credit), with the instant after which
// the key may be forgotten (the period's reset or the credit's expiry).
using AlertMemory = QHash<QString, double>;

// A credit expiring within these is announced, once for each; the credits of one account that
// are due together share one notification.
inline constexpr double kCreditFirstNotice = 72 * 3600;
inline constexpr double kCreditLastNotice = 24 * 3600;

struct AlertPlan {
    QList<DesktopAlert> alerts;
    // The memory to keep: the old one with the new alerts added and ended periods and gone
    // credits removed.
    AlertMemory memory;
};

// The forecast of one account's window, as PaceReadings gives it.
using WindowForecast =
    std::function<std::optional<double>(const QString& accountId, const CodexLimitWindow& window)>;

AlertPlan planAlerts(const CodexDashboardSnapshot& dashboard, const WindowForecast& forecast,
                     const AlertSettings& settings, const AlertMemory& memory, double now);
