// The Meterly tray app; `meterly status`, `--help` and `--version` answer without a display.

#include "MeterlyApp.h"
#include "SingleInstance.h"
#include "TerminationSignals.h"
#include "status/StatusCommand.h"
#include "views/AppIcon.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Meterly"));
    QApplication::setApplicationName(QStringLiteral("Meterly"));
    if (isCommandLineOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        quitOnTerminationSignals();
        return runCommandLine(QCoreApplication::arguments());
    }

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("dev.meterly.Meterly"));
    QApplication::setWindowIcon(appIcon());
    // A tray app keeps running with no window open.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals();

    SingleInstance instance;
    const auto lock = instance.acquire();
    if (!lock) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(lock.error()));
        return 1;
    }
    if (*lock == SingleInstance::Lock::HeldByRunningInstance) {
        if (instance.askRunningInstanceToShow())
            return 0;
        std::fputs("Meterly is already running but did not answer.\n", stderr);
        return 1;
    }

    MeterlyApp meterly;
    QObject::connect(&instance, &SingleInstance::showRequested, &meterly, &MeterlyApp::showPanel);
    return QApplication::exec();
}
