#include "MenuBarStatusIcon.h"

std::optional<qint64> lowestRemainingPercent(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    if (!dashboard)
        return std::nullopt;
    std::optional<qint64> lowest;
    for (const CodexAccountSnapshot& account : dashboard->accounts) {
        if (!account.limits)
            continue;
        for (const CodexLimitWindow& window : account.limits->windows) {
            const qint64 remaining = remainingPercent(window);
            if (!lowest || remaining < *lowest)
                lowest = remaining;
        }
    }
    return lowest;
}

MenuBarStatusIcon::MenuBarStatusIcon(std::optional<qint64> remaining)
    : m_remaining(remaining)
{
}

MenuBarStatusIcon
MenuBarStatusIcon::forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    return MenuBarStatusIcon(lowestRemainingPercent(dashboard));
}

QString MenuBarStatusIcon::accessibleLabel() const
{
    if (!m_remaining)
        return QStringLiteral("Meterly");
    return QStringLiteral("Meterly, lowest account has ") + QString::number(*m_remaining) +
           QStringLiteral(" percent remaining");
}
