#include "MenuBarStatusIcon.h"

MenuBarStatusIcon::MenuBarStatusIcon(std::optional<qint64> remaining)
    : m_remaining(remaining)
{
}

MenuBarStatusIcon
MenuBarStatusIcon::forDashboard(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    return MenuBarStatusIcon(dashboard ? dashboard->lowestRemainingPercent() : std::nullopt);
}

QString MenuBarStatusIcon::accessibleLabel() const
{
    if (!m_remaining)
        return QStringLiteral("Meterly");
    return QStringLiteral("Meterly, lowest account has ") + QString::number(*m_remaining) +
           QStringLiteral(" percent remaining");
}
