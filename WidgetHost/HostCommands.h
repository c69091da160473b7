#pragma once
// The scripted commands: each builds what a placed widget would show, reports it and returns the
// process exit code. Messages go to standard error.

#include "WidgetPluginInterface.h"

int renderEntryToPng(const DesktopWidget& widget, WidgetFamily family, bool preview,
                     const QString& outputPath, qreal scale);
int printEntry(const DesktopWidget& widget, bool preview);
int printVisibleTexts(const DesktopWidget& widget, WidgetFamily family, bool preview);
int runIntentOnce(const WidgetBundle& bundle, const QString& identifier);

// "meterly-widget-host: <message>" on standard error.
void reportError(const QString& message);
