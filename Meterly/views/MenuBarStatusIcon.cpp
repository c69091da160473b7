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

MenuBarStatusIcon::MenuBarStatusIcon(std::optional<qint64> remaining, QString lowestWindow)
    : m_remaining(remaining)
    , m_lowestWindow(std::move(lowestWindow))
{
}

MenuBarStatusIcon
MenuBarStatusIcon::forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    const std::optional<qint64> lowest = lowestRemainingPercent(dashboard);
    if (!lowest)
        return MenuBarStatusIcon(std::nullopt);
    // The first window at the lowest share, in the dashboard's order.
    for (const CodexAccountSnapshot& account : dashboard->accounts) {
        if (!account.limits)
            continue;
        for (const CodexLimitWindow& window : account.limits->windows) {
            if (remainingPercent(window) == *lowest)
                return MenuBarStatusIcon(lowest, account.displayName() + QStringLiteral(" · ") +
                                                     window.title);
        }
    }
    return MenuBarStatusIcon(lowest);
}

QString MenuBarStatusIcon::accessibleLabel() const
{
    if (!m_remaining)
        return QStringLiteral("Meterly");
    return QStringLiteral("Meterly, lowest account has ") + QString::number(*m_remaining) +
           QStringLiteral(" percent remaining");
}

QString MenuBarStatusIcon::toolTip() const
{
    // The label exactly, as screen readers read it from the tool tip, then where it comes from.
    if (m_lowestWindow.isEmpty())
        return accessibleLabel();
    return accessibleLabel() + QStringLiteral(" (") + m_lowestWindow + u')';
}
