#pragma once
// The token panel's week control: buttons that run the previous- and next-week intents around
// the week's date range. Shows nothing when the dashboard has no usage week.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class WidgetUsageWeekNavigator final : public QWidget {
    Q_OBJECT
public:
    WidgetUsageWeekNavigator(const CodexDashboardSnapshot& dashboard, qint64 weekOffset,
                             const Clock& clock, QWidget* parent = nullptr);
};
