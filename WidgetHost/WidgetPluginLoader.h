#pragma once
// Finds and loads the widget plug-in. A plug-in built against another version of the interface
// is refused with a message that says so, before any of its code runs.

#include "WidgetPluginInterface.h"
#include "shared/Expected.h"

// The folder the plug-in is loaded from: $METERLY_WIDGET_PLUGIN_DIR when set, else the folder
// compiled in relative to this executable.
QString widgetPluginFolder();

// The bundle of <folder>/MeterlyWidget; it stays loaded for the life of the process.
Expected<const WidgetBundle*, QString> loadWidgetBundle(const QString& folder);

const DesktopWidget* findWidget(const WidgetBundle& bundle, const QString& kind);
