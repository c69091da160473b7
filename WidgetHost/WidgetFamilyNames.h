#pragma once
// The names of the widget families on the command line and in the placements file, and in the
// titles of their windows.

#include "WidgetPluginInterface.h"

#include <optional>

QString familyName(WidgetFamily family);
std::optional<WidgetFamily> familyFromName(const QString& name);

// "Small widget": how a window of the family is told apart from the others by its title.
QString familyTitle(WidgetFamily family);
