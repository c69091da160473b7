#pragma once
// What the tray icon says: the lowest remaining percentage over every window of every account (0
// for an account the server blocks), in its label ("Meterly, lowest account has 7 percent
// remaining", or "Meterly" when no account has a window). Its pixmaps are TrayIconArt's.

#include "shared/DashboardSnapshot.h"

#include <QString>
#include <optional>

class MenuBarStatusIcon {
public:
    explicit MenuBarStatusIcon(std::optional<qint64> remaining);
    static MenuBarStatusIcon forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard);

    const std::optional<qint64>& remaining() const { return m_remaining; }
    QString accessibleLabel() const;

private:
    std::optional<qint64> m_remaining;
};
