// How `meterly` routes its command line: no argument starts the tray app, anything else is a
// command answered without a display; words it does not know print the usage and exit 2 without
// ever reaching a running Meterly.

#include "status/CommandLine.h"
#include "CliTestSupport.h"
#include "platform/InstanceSocket.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

// Gives the shared fixture a name of its own, which becomes the suite name of the tests below.
class CliCommandLine : public CliTest {};

TEST_F(CliCommandLine, RoutesEachWordAndNeverWakesTheApp)
{
    // This process plays a running Meterly that counts who knocks.
    QLocalServer running;
    // Asserted because, with no server listening, the count would stay 0 whatever the program did.
    ASSERT_TRUE(running.listen(InstanceSocket::socketPath()));
    int knocks = 0;
    QObject::connect(&running, &QLocalServer::newConnection, [&] {
        ++knocks;
        // Closes the connection at once, so a program that did connect is not kept waiting for an
        // answer.
        delete running.nextPendingConnection();
    });

    // outStart and errStart are beginnings, not whole texts. An empty outStart demands that
    // nothing is printed to standard output, while an empty errStart sets no condition.
    struct Case {
        QStringList arguments;
        int exitCode;
        QString outStart;
        QString errStart;
    };
    const QString usage = "Usage: meterly [COMMAND] [OPTIONS]\n";
    // Exit code 2 stands for arguments the program refuses, 1 for a well-formed command it cannot
    // carry out, such as picking when no limits are stored.
    const QList<Case> cases{
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"status", "--help"}, 0, usage, ""},
        {{"pick", "-h"}, 0, usage, ""},
        {{"--version"}, 0, "meterly 0.", ""},
        {{"status"}, 0, "—\n", ""},
        {{"stauts"}, 2, "", "meterly: unknown command \"stauts\".\n\n" + usage},
        {{"-v"}, 2, "", "meterly: Unknown option 'v'.\n\n" + usage},
        {{"--verison"}, 2, "", "meterly: Unknown option 'verison'.\n\n" + usage},
        {{"status", "--color"}, 2, "", "meterly status: Unknown option 'color'.\n\n" + usage},
        {{"status", "--follow=yes"},
         2,
         "",
         "meterly status: Unexpected value after '--follow'.\n\n" + usage},
        {{"status", "--format", "xml"},
         2,
         "",
         "meterly status: --format takes one of text, waybar, i3blocks, json, prometheus.\n"},
        {{"status", "--format"}, 2, "", "meterly status: Missing value after '--format'.\n"},
        {{"status", "--max-age", "soon"},
         2,
         "",
         "meterly status: --max-age takes a whole number of seconds.\n"},
        {{"status", "--account="}, 2, "", "meterly status: --account takes an account name"},
        {{"status", "now"}, 2, "", "meterly status: unexpected argument \"now\".\n"},
        {{"refresh", "--format", "json"}, 2, "", "meterly refresh: Unknown option 'format'.\n"},
        {{"refresh", "--account", "Nobody"},
         2,
         "",
         "meterly refresh: no account is named \"Nobody\".\n"},
        {{"pick", "--min-left", "101"},
         2,
         "",
         "meterly pick: --min-left takes a whole percentage, 0 to 100.\n"},
        {{"pick"}, 1, "", "meterly pick: No account has limits stored"},
        // The tray app itself, where it cannot open a window.
        {{},
         1,
         "",
         "Meterly needs a desktop session, but neither DISPLAY nor WAYLAND_DISPLAY is set"},
    };
    for (const Case& c : cases) {
        // Names the arguments of the failing case, as every case shares the same checks.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        // Cuts the output to the expected length: for "meterly 0." only the first 10 characters
        // count, so a new minor version does not break the test.
        EXPECT_EQ(result.out.left(c.outStart.size()), c.outStart);
        EXPECT_EQ(result.err.left(c.errStart.size()), c.errStart);
        // Comparing an empty beginning always succeeds, so silence on standard output needs this
        // check of its own.
        if (c.outStart.isEmpty()) {
            EXPECT_EQ(result.out, "");
        }
    }
    // A knock would have come on a connection of its own while the runs went on.
    QCoreApplication::processEvents();
    // run() blocks without running this thread's event loop, so connections are counted only once
    // the events above have been processed.
    EXPECT_EQ(knocks, 0);
}

TEST_F(CliCommandLine, HelpListsEveryCommandAndOption)
{
    const QString usage = usageText();
    // EXPECT rather than ASSERT lets the loop go on, so one run names all missing words.
    for (const char* word :
         {"meterly status", "meterly refresh", "meterly pick", "--format", "--follow", "--account",
          "--max-age", "--output", "--min-left", "--help", "--version"})
        EXPECT_TRUE(usage.contains(word)) << word;
}

TEST_F(CliCommandLine, ReadsEveryOptionOfACommand)
{
    // The first word is the program's name, as in argv. Both ways of giving a value are covered:
    // joined with "=" and as the next word.
    const auto status =
        parseCommandLine({"meterly", "status", "--format=prometheus", "--follow", "--account",
                          "Work", "--max-age", "300", "--output", "/tmp/m.prom"});
    ASSERT_TRUE(status);
    StatusOptions expected{StatusFormat::Prometheus, true, "Work", 300, "/tmp/m.prom"};
    // Wrapping the expected options in Command makes the comparison cover which command was
    // recognised as well as its values.
    EXPECT_TRUE(*status == Command(expected));

    const auto refresh = parseCommandLine({"meterly", "refresh", "--account", "Personal"});
    ASSERT_TRUE(refresh);
    EXPECT_TRUE(*refresh == Command(RefreshOptions{"Personal"}));

    const auto pick = parseCommandLine({"meterly", "pick", "--min-left", "20"});
    ASSERT_TRUE(pick);
    EXPECT_TRUE(*pick == Command(PickOptions{20}));
}

} // namespace
