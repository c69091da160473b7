#pragma once
// The names of the widget families on the command line and in the placements file.

#include "WidgetPluginInterface.h"

#include <optional>

QString familyName(WidgetFamily family);
std::optional<WidgetFamily> familyFromName(const QString& name);
