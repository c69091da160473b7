#pragma once
// The panel's weekly token usage: the week navigator, then one card per account that has daily
// usage, in dashboard order, each with the account's name and its CodexUsagePulse for the week.
// setWeekOffset() moves every pulse to another week (animated) without rebuilding the cards.
//
// Children: MenuUsageWeekNavigator, "usageAccountCard" x n (each with a CodexUsagePulse).

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QList>
#include <QWidget>
#include <functional>

class CodexUsagePulse;
class MenuUsageWeekNavigator;

class MenuUsagePulseSection : public QWidget {
    Q_OBJECT
public:
    MenuUsagePulseSection(const CodexDashboardSnapshot& dashboard, qint64 weekOffset,
                          std::function<void(qint64)> moveWeek, const Clock& clock,
                          QWidget* parent = nullptr);

    void setWeekOffset(qint64 weekOffset);

private:
    CodexDashboardSnapshot m_dashboard;
    MenuUsageWeekNavigator* m_navigator;
    QList<CodexUsagePulse*> m_pulses; // one per account with usage, in dashboard order
};
