/*
 * Turns the dashboard's lowest remaining percentage into label and tool tip text. forDashboard()
 * takes the minimum from the dashboard, then walks the accounts to find whose it is; the two text
 * methods work purely from the stored pair, and the tool tip extends the label.
 */
#include "MenuBarStatusIcon.h"

MenuBarStatusIcon::MenuBarStatusIcon(std::optional<qint64> remaining, QString lowestWindow)
    : m_remaining(remaining)
    , m_lowestWindow(std::move(lowestWindow))
{
}

MenuBarStatusIcon
MenuBarStatusIcon::forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    const std::optional<qint64> lowest =
        dashboard ? dashboard->lowestRemainingPercent() : std::nullopt;
    if (!lowest)
        return MenuBarStatusIcon(std::nullopt);
    // The first account or window at the lowest share, in the dashboard's order.
    const QString separator = QStringLiteral(" \u00B7 ");
    for (const CodexAccountSnapshot& account : dashboard->accounts) {
        if (!account.limits)
            continue;
        // A blocked account counts as 0, so its block is named only when the lowest share is 0;
        // the reason then stands in for a window title, ahead of the account's own windows.
        if (account.limits->blocked && *lowest == 0)
            return MenuBarStatusIcon(lowest, account.displayName() + separator +
                                                 blockReasonText(account.limits->blocked->reason));
        for (const CodexLimitWindow& window : account.limits->windows) {
            if (remainingPercent(window) == *lowest)
                return MenuBarStatusIcon(lowest, account.displayName() + separator + window.title);
        }
    }
    // With no match the source stays empty, and toolTip() then equals the label.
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
