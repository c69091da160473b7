/*
 * Runs the checks that can stop a start, then the tray app itself. A display problem, a settings
 * folder problem or a lock that cannot be taken ends the process with exit code 1 and a line on
 * stderr. When another instance holds the lock, this process asks it to show itself and leaves
 * with 0 if it answers. Otherwise MeterlyApp is built and the event loop runs.
 */
#include "AppModule.h"

#include "DisplayCheck.h"
#include "MeterlyApp.h"
#include "SingleInstance.h"
#include "model/RefreshRequest.h"
#include "platform/TerminationSignals.h"
#include "shared/SettingsFile.h"
#include "views/AppIcon.h"

#include <QApplication>
#include <cstdio>

extern "C" Q_DECL_EXPORT int meterlyRunApp(int argc, char** argv)
{
    // Must come before QApplication, whose constructor aborts the process when no display can be
    // opened.
    if (const auto problem = displayProblem()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*problem));
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("dev.meterly.Meterly"));
    QApplication::setWindowIcon(appIcon());
    // A tray app keeps running with no window open.
    QApplication::setQuitOnLastWindowClosed(false);
    quitOnTerminationSignals();

    // Another user's folder could plant what Meterly reads and runs.
    if (const auto problem = settingsFolderProblem()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(*problem));
        return 1;
    }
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

    // Built only once the lock is held, because its constructor starts monitoring at once.
    MeterlyApp meterly;
    QObject::connect(&instance, &SingleInstance::showRequested, &meterly, &MeterlyApp::showPanel);
    instance.setRefreshHandler([&meterly](const std::optional<QString>& profileId, auto answer) {
        requestRefresh(meterly.model(), profileId,
                       [answer](const QList<AccountReadResult>& results) {
                           answer(encodeReadResults(results));
                       });
    });
    return QApplication::exec();
}
