// meterly-widget-host: our stand-in for the desktop's widget host.

#include "HostCommands.h"
#include "HostOptions.h"
#include "WidgetDesk.h"
#include "WidgetPluginLoader.h"

#include <QApplication>

#include <cstdio>

// Loads the widget plug-in, then either carries out one command from the arguments or shows the
// widgets on the desktop. The checks run in order of what each needs: help needs no plug-in, an
// intent needs the bundle but no widget, and the drawing and printing commands work on the first
// widget the bundle lists. Exit code 2 means the arguments could not be parsed, 1 that the plug-in
// did not load or offers no widgets.
int main(int argc, char** argv)
{
    // Every option prints or writes something and exits; none needs a display.
    if (argc > 1)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Qt picks its platform plug-in while this object is constructed, so QT_QPA_PLATFORM has to be
    // set before this line.
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Meterly"));
    QApplication::setApplicationName(QStringLiteral("MeterlyWidgetHost"));
    // Lets Wayland compositors match the windows to the "Meterly Widgets" launcher and its icon.
    QApplication::setDesktopFileName(QStringLiteral("dev.meterly.MeterlyWidgetHost"));

    const auto options = parseHostOptions(QApplication::arguments());
    if (!options) {
        reportError(options.error());
        return 2;
    }
    if (options->command == HostOptions::Command::ShowHelp) {
        std::fputs(qPrintable(hostUsage()), stdout);
        return 0;
    }

    const auto bundle = loadWidgetBundle(widgetPluginFolder());
    if (!bundle) {
        reportError(bundle.error());
        return 1;
    }
    if (options->command == HostOptions::Command::RunIntent)
        return runIntentOnce(**bundle, options->intent);

    const QList<const DesktopWidget*> widgets = (*bundle)->widgets();
    if (widgets.isEmpty()) {
        reportError(QStringLiteral("The widget plug-in offers no widgets."));
        return 1;
    }
    const DesktopWidget& widget = *widgets.first();
    switch (options->command) {
    case HostOptions::Command::Render:
        return renderEntryToPng(widget, options->family, options->preview, options->outputPath,
                                options->scale);
    case HostOptions::Command::PrintEntry:
        return printEntry(widget, options->preview);
    case HostOptions::Command::PrintTexts:
        return printVisibleTexts(widget, options->family, options->preview);
    // Help and intents have returned by now, so a command that gets here goes on to the desk.
    default:
        break;
    }

    WidgetDesk desk(**bundle, QApplication::applicationFilePath());
    desk.show();
    return QApplication::exec();
}
