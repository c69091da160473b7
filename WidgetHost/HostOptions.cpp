/*
 * Turns the command line into a HostOptions value or an error text, without printing or exiting.
 * parseHostOptions() lets Qt parse the syntax, answers a help request, allows at most one command,
 * reads that command's values, and last rejects modifiers that don't fit it. The order matters:
 * the branches for the commands assume that no second command was given. hostUsage() builds its
 * text from the same describe(), so help and parser share one set of options.
 */
#include "HostOptions.h"

#include "WidgetFamilyNames.h"

#include <QCommandLineParser>

namespace {

// The last argument is only the value's name in the help text; Qt does not check values against
// it.
const QCommandLineOption kRender(QStringLiteral("render"),
                                 QStringLiteral("Render one entry to a PNG file and exit."),
                                 QStringLiteral("small|medium|large"));
const QCommandLineOption kOut(QStringLiteral("out"), QStringLiteral("The PNG file to write."),
                              QStringLiteral("FILE.png"));
// value() returns the default of 1 when the option is absent, but isSet() still reports false, so
// the later check can tell a given --scale from the default.
const QCommandLineOption kScale(QStringLiteral("scale"),
                                QStringLiteral("Device pixels per pixel of the rendering."),
                                QStringLiteral("N"), QStringLiteral("1"));
const QCommandLineOption kEntry(QStringLiteral("entry"),
                                QStringLiteral("Print the entry the provider builds, as JSON."));
const QCommandLineOption kText(QStringLiteral("text"),
                               QStringLiteral("Print the visible texts of the rendered view."),
                               QStringLiteral("small|medium|large"));
const QCommandLineOption kIntent(QStringLiteral("intent"),
                                 QStringLiteral("Run a widget intent once and exit."),
                                 QStringLiteral("previous|next"));
const QCommandLineOption kPreview(QStringLiteral("preview"),
                                  QStringLiteral("Use the gallery preview instead of the "
                                                 "stored dashboard."));

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Shows Meterly's desktop widgets, or renders them for scripts."));
    parser.addHelpOption();
    parser.addOptions({kRender, kOut, kScale, kEntry, kText, kIntent, kPreview});
}

Expected<WidgetFamily, QString> familyOption(const QCommandLineParser& parser,
                                             const QCommandLineOption& option)
{
    const QString name = parser.value(option);
    // The match is exact, so "Large" or an empty value ends in the error below.
    if (const auto family = familyFromName(name))
        return *family;
    return unexpected(
        QStringLiteral("Unknown widget family \"%1\"; use small, medium or large.").arg(name));
}

} // namespace

Expected<HostOptions, QString> parseHostOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    // parse() reports a bad option through its result, where process() would print the error and
    // end the program.
    if (!parser.parse(arguments))
        return unexpected(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return unexpected(QStringLiteral("Unexpected argument \"%1\".")
                              .arg(parser.positionalArguments().first()));

    HostOptions options;
    options.preview = parser.isSet(kPreview);
    // Answered before the command checks, so --help together with --entry and --text still shows
    // help; an unknown option or a stray argument has already failed above.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        options.command = HostOptions::Command::ShowHelp;
        return options;
    }
    const int commands = int(parser.isSet(kRender)) + int(parser.isSet(kEntry)) +
                         int(parser.isSet(kText)) + int(parser.isSet(kIntent));
    if (commands > 1)
        return unexpected(QStringLiteral("Use only one of --render, --entry, --text, --intent."));

    if (parser.isSet(kRender)) {
        options.command = HostOptions::Command::Render;
        const auto family = familyOption(parser, kRender);
        if (!family)
            return unexpected(family.error());
        options.family = *family;
        options.outputPath = parser.value(kOut);
        if (options.outputPath.isEmpty())
            return unexpected(QStringLiteral("--render needs --out FILE.png."));
        bool ok = false;
        options.scale = parser.value(kScale).toDouble(&ok);
        if (!ok || !(options.scale > 0))
            return unexpected(QStringLiteral("--scale needs a number above 0."));
    } else if (parser.isSet(kText)) {
        options.command = HostOptions::Command::PrintTexts;
        const auto family = familyOption(parser, kText);
        if (!family)
            return unexpected(family.error());
        options.family = *family;
    } else if (parser.isSet(kEntry)) {
        options.command = HostOptions::Command::PrintEntry;
    } else if (parser.isSet(kIntent)) {
        options.command = HostOptions::Command::RunIntent;
        // Not checked here: runIntentOnce() compares it with the identifiers the bundle offers.
        options.intent = parser.value(kIntent);
    }
    if (options.command != HostOptions::Command::Render &&
        (parser.isSet(kOut) || parser.isSet(kScale)))
        return unexpected(QStringLiteral("--out and --scale go with --render."));
    // ShowWidgets is the default command, so --preview on its own is caught here too.
    if (options.preview && (options.command == HostOptions::Command::ShowWidgets ||
                            options.command == HostOptions::Command::RunIntent))
        return unexpected(QStringLiteral("--preview goes with --render, --entry or --text."));
    return options;
}

QString hostUsage()
{
    QCommandLineParser parser;
    describe(parser);
    return parser.helpText();
}
