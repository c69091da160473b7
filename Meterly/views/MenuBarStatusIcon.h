#pragma once
// What the tray icon says: the lowest remaining percentage over every window of every account (0
// for an account the server blocks), in its label ("Meterly, lowest account has 7 percent
// remaining", or "Meterly" when no account has a window), and in its tool tip with the account
// and window it belongs to ("Meterly, lowest account has 7 percent remaining (Work · 5-hour)").
// Its pixmaps are TrayIconArt's.

#include "shared/DashboardSnapshot.h"

#include <QString>
#include <optional>

class MenuBarStatusIcon {
public:
    // `lowestWindow` names the account and window of `remaining`.
    explicit MenuBarStatusIcon(std::optional<qint64> remaining, QString lowestWindow = {});
    static MenuBarStatusIcon forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard);

    const std::optional<qint64>& remaining() const { return m_remaining; }
    QString accessibleLabel() const;
    QString toolTip() const;

private:
    std::optional<qint64> m_remaining;
    QString m_lowestWindow;
};
