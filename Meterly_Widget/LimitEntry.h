#pragma once
// One moment of the widget's timeline: the stored dashboard and the usage week to show.

#include "host/WidgetPluginInterface.h"
#include "shared/DashboardSnapshot.h"

#include <optional>

struct LimitEntry final : WidgetEntry {
    LimitEntry(double date, std::optional<CodexDashboardSnapshot> dashboard, qint64 usageWeekOffset)
        : date(date)
        , dashboard(std::move(dashboard))
        , usageWeekOffset(usageWeekOffset)
    {
    }

    double date = 0;
    // Absent while nothing readable is stored.
    std::optional<CodexDashboardSnapshot> dashboard;
    // 0 for the current week, negative for earlier ones.
    qint64 usageWeekOffset = 0;

    double displayDate() const override { return date; }
    // {"date", "dashboard" (stored JSON form, or null), "usageWeekOffset"}
    QJsonObject toJson() const override;
};
