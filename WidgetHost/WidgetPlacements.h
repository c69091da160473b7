#pragma once
// Which widgets the host shows and where, kept in the host's own settings file.

#include "WidgetPluginInterface.h"

#include <QPoint>

#include <optional>

struct WidgetPlacement {
    QString kind;
    WidgetFamily family = WidgetFamily::Large;
    // Absent until the user moves the widget; the host then picks a spot.
    std::optional<QPoint> position;

    bool operator==(const WidgetPlacement&) const = default;
};

// The stored placements of widgets the bundle offers in a family they support; one large
// widget of the bundle's first kind when none is stored.
QList<WidgetPlacement> loadPlacements(const WidgetBundle& bundle);
void savePlacements(const QList<WidgetPlacement>& placements);
