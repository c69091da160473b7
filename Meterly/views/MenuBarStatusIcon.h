#pragma once
// What the tray icon shows: always the terminal symbol; the lowest remaining percentage over
// every window of every account is carried only by its label ("Meterly, lowest account has 7
// percent remaining", or "Meterly" when no account has a window).

#include "DashboardSnapshot.h"

#include <QIcon>
#include <optional>

class MenuBarStatusIcon {
public:
    explicit MenuBarStatusIcon(std::optional<qint64> remaining);
    static MenuBarStatusIcon forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard);

    const std::optional<qint64>& remaining() const { return m_remaining; }
    QString accessibleLabel() const;
    // The desktop's own terminal symbol where its icon theme has one (so the tray draws it in its
    // own colours), else ours.
    static QIcon icon();

private:
    std::optional<qint64> m_remaining;
};

// The smallest remaining percentage over all windows of all accounts; absent when there is none.
std::optional<qint64>
lowestRemainingPercent(const std::optional<CodexDashboardSnapshot>& dashboard);
