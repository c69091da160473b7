#include "CommandRunner.h"

#include "CommandLine.h"
#include "PickCommand.h"
#include "RefreshCommand.h"
#include "StatusPrinter.h"
#include "shared/Instant.h"
#include "shared/SettingsFile.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int runStatus(const StatusOptions& options)
{
    if (options.maxAgeSeconds) {
        const auto dashboard = SharedSnapshotStore::loadDashboard();
        // The status shows a failed read itself.
        if (!dashboard ||
            Clock::system().now() - dashboard->updatedAt > double(*options.maxAgeSeconds))
            (void)refreshAccounts(options.account);
    }
    StatusPrinter printer(options);
    if (!options.follow)
        return printer.print() ? 0 : 1;
    printer.follow();
    return QCoreApplication::exec();
}

} // namespace

int runCommandLine(const QStringList& arguments)
{
    const auto command = parseCommandLine(arguments);
    if (!command) {
        print(stderr, command.error() + QStringLiteral("\n\n") + usageText());
        return 2;
    }
    // A reader that went away shows as a failed write, which ends the command cleanly.
    std::signal(SIGPIPE, SIG_IGN);
    if (std::holds_alternative<HelpCommand>(*command)) {
        print(stdout, usageText());
        return 0;
    }
    if (std::holds_alternative<VersionCommand>(*command)) {
        print(stdout, QStringLiteral("meterly " METERLY_VERSION "\n"));
        return 0;
    }
    // Another user's folder could plant what is read, and a refresh would run what it names.
    if (const auto problem = settingsFolderProblem()) {
        print(stderr, *problem + u'\n');
        return 1;
    }
    if (const auto* status = std::get_if<StatusOptions>(&*command))
        return runStatus(*status);
    if (const auto* refresh = std::get_if<RefreshOptions>(&*command))
        return runRefresh(*refresh);
    return runPick(std::get<PickOptions>(*command));
}
