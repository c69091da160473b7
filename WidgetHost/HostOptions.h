#pragma once
// The host's command line: no option shows the placed widgets; the others let scripts and tests
// drive the plug-in without a display.

#include "WidgetPluginInterface.h"
#include "shared/Expected.h"

#include <QStringList>

struct HostOptions {
    enum class Command { ShowWidgets, Render, PrintEntry, PrintTexts, RunIntent, ShowHelp };

    Command command = Command::ShowWidgets;
    WidgetFamily family = WidgetFamily::Large;
    bool preview = false;
    QString outputPath;
    qreal scale = 1;
    QString intent;
};

Expected<HostOptions, QString> parseHostOptions(const QStringList& arguments);
QString hostUsage();
