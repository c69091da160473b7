#pragma once
// The large widget: a header with the number of connected accounts and the age of the oldest
// data shown, up to three account rows, and the token activity of the week shown when usage data
// exists.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class MultiAccountLargeView final : public QWidget {
    Q_OBJECT
public:
    MultiAccountLargeView(const CodexDashboardSnapshot& dashboard, qint64 usageWeekOffset,
                          const Clock& clock, QWidget* parent = nullptr);
};
