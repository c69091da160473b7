/*
 * Answers the commands that need no display. isCommandLineOnly decides from the raw arguments, so
 * it can be asked before an application object exists, and runCommandLine then does the work on
 * the parsed list. A status is printed once, or again on changes for as long as the event loop
 * runs.
 */
#include "StatusCommand.h"

#include "StatusOptions.h"
#include "StatusPrinter.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

const QString kUsage = QStringLiteral(
    "Usage: meterly [--help | --version]\n"
    "       meterly status [--format text|waybar|i3blocks|json] [--follow] [--account NAME|ID]\n"
    "\n"
    "Without a command, Meterly shows Codex rate limits and usage in the system tray\n"
    "(a second start opens the running one's panel).\n"
    "\n"
    "status  prints the limits Meterly stored last, for status bars and scripts; it never\n"
    "        starts Codex and needs neither a display nor a running Meterly.\n"
    "  --format FORMAT  text (default), waybar, i3blocks or json\n"
    "  --follow         keep running and print again whenever the status changes\n"
    "  --account NAME   only the account with this name or id\n");

// Converts to the locale's encoding, which is what a terminal expects.
void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Takes the words after "status". Returns 2 for options that do not parse and 1 when a single
// print fails.
int runStatus(const QStringList& arguments)
{
    const auto options = parseStatusOptions(arguments);
    if (!options) {
        print(stderr, options.error() + u'\n');
        return 2;
    }
    if (options->help) {
        print(stdout, kStatusUsage + u'\n');
        return 0;
    }
    // A reader that went away shows as a failed write, which ends the command cleanly.
    std::signal(SIGPIPE, SIG_IGN);
    StatusPrinter printer(*options);
    if (!options->follow)
        return printer.print() ? 0 : 1;
    // Following needs the event loop, whose exit code becomes that of the command.
    printer.follow();
    return QCoreApplication::exec();
}

} // namespace

bool isCommandLineOnly(int argc, char** argv)
{
    if (argc < 2)
        return false;
    // Only the first word counts, so an option after another word does not make the command line
    // one of these.
    const char* command = argv[1];
    return std::strcmp(command, "status") == 0 || std::strcmp(command, "--help") == 0 ||
           std::strcmp(command, "-h") == 0 || std::strcmp(command, "--version") == 0;
}

int runCommandLine(const QStringList& arguments)
{
    // An absent word gives an empty string, which falls through to the usage below.
    const QString command = arguments.value(1);
    if (command == u"status")
        return runStatus(arguments.mid(2));
    if (command == u"--version") {
        print(stdout, QStringLiteral("meterly " METERLY_VERSION "\n"));
        return 0;
    }
    print(stdout, kUsage);
    return 0;
}
