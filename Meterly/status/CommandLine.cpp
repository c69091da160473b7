/*
 * Turns the program's arguments into a Command or an error text, and builds the usage text from
 * the same tables. parseCommandLine() takes the first argument as the command, gives the parser
 * that command's options plus help, and leaves the checking of values to commandOptions(). An
 * option added to kCommands is therefore parsed and listed in the usage at once, but has no effect
 * until commandOptions() reads it.
 */
#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("print this text"));
const QCommandLineOption kVersion(QStringLiteral("version"),
                                  QStringLiteral("print the version of Meterly"));
const QCommandLineOption kFormat(QStringLiteral("format"),
                                 QStringLiteral("text (default), waybar, i3blocks, json or "
                                                "prometheus"),
                                 QStringLiteral("FORMAT"));
const QCommandLineOption kFollow(QStringLiteral("follow"),
                                 QStringLiteral("print again whenever the status changes"));
// Shares its name with kRefreshAccount but has another help text. The two belong to different
// commands, so one parser never holds both, and commandOptions() looks the option up by name to
// serve either.
const QCommandLineOption kStatusAccount(QStringLiteral("account"),
                                        QStringLiteral("only the account with this name or id"),
                                        QStringLiteral("NAME|ID"));
const QCommandLineOption kMaxAge(QStringLiteral("max-age"),
                                 QStringLiteral("refresh first if the stored limits are older"),
                                 QStringLiteral("SECONDS"));
const QCommandLineOption kOutput(QStringLiteral("output"),
                                 QStringLiteral("write to FILE, replaced whole each time"),
                                 QStringLiteral("FILE"));
const QCommandLineOption kRefreshAccount(QStringLiteral("account"),
                                         QStringLiteral("read only the account with this name "
                                                        "or id"),
                                         QStringLiteral("NAME|ID"));
const QCommandLineOption kMinLeft(QStringLiteral("min-left"),
                                  QStringLiteral("only an account with this much left in every "
                                                 "window"),
                                  QStringLiteral("PERCENT"));

struct CommandSpec {
    QString name;
    QString summary;
    QList<QCommandLineOption> options;
};

// Holds copies of the options above, so it must stay below them: objects at this level are
// initialized in the order they are defined. The usage text lists the commands in this order.
const std::array<CommandSpec, 3> kCommands{{
    {QStringLiteral("status"),
     QStringLiteral("print the limits Meterly stored last, for status bars and scripts;\n"
                    "  it starts no Codex unless --max-age asks for a refresh"),
     {kFormat, kFollow, kStatusAccount, kMaxAge, kOutput}},
    {QStringLiteral("refresh"),
     QStringLiteral("read the limits now, through the running Meterly or else by itself,\n"
                    "  and print one line per account read"),
     {kRefreshAccount}},
    {QStringLiteral("pick"),
     QStringLiteral("print the CODEX_HOME of the account with the most room now,\n"
                    "  as in CODEX_HOME=$(meterly pick) codex"),
     {kMinLeft}},
}};

// The names are also written out in the description of kFormat and in the error for a wrong
// --format, so a new format has to be added in all three places.
const std::array<std::pair<QString, StatusFormat>, 5> kFormats{{
    {QStringLiteral("text"), StatusFormat::Text},
    {QStringLiteral("waybar"), StatusFormat::Waybar},
    {QStringLiteral("i3blocks"), StatusFormat::I3blocks},
    {QStringLiteral("json"), StatusFormat::Json},
    {QStringLiteral("prometheus"), StatusFormat::Prometheus},
}};

std::optional<StatusFormat> formatNamed(const QString& name)
{
    for (const auto& [formatName, format] : kFormats) {
        if (formatName == name)
            return format;
    }
    return std::nullopt;
}

// Shows an option as it is typed: one-letter names get one dash and longer ones two, as in "-h,
// --help", and the value's placeholder follows, as in "--format FORMAT".
QString optionText(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

void appendOption(QString& usage, const QCommandLineOption& option)
{
    // Padding to 20 lines the descriptions up, but longer text is not cut. "--min-left PERCENT"
    // has 18 characters, so it gets two spaces of padding and then the separating one.
    usage += QStringLiteral("    ") + optionText(option).leftJustified(20) + u' ' +
             option.description() + u'\n';
}

// Accepts 0 up to and including `highest`. With 100 as the limit, "100" passes, while "101", "-1"
// and "5.5" give nothing; a number too large for 64 bits is caught through `ok`.
std::optional<qint64> wholeNumber(const QString& text, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0 || value > highest)
        return std::nullopt;
    return value;
}

Expected<Command, QString> commandOptions(const CommandSpec& spec, const QCommandLineParser& parser)
{
    const auto failed = [&](const QString& problem) {
        return unexpected(QStringLiteral("meterly ") + spec.name + QStringLiteral(": ") + problem);
    };
    // Checked before any value, so that help is given even when another option holds a wrong
    // value.
    if (parser.isSet(kHelp))
        return Command(HelpCommand{});
    // Three results are possible: an error for an empty value, an empty optional when the option
    // was not given or the command has none, and otherwise the text as typed. Whether such an
    // account exists is not checked here.
    const auto account = [&]() -> Expected<std::optional<QString>, QString> {
        const bool takesAccount =
            std::any_of(spec.options.cbegin(), spec.options.cend(), [](const auto& option) {
                return option.names().contains(QStringLiteral("account"));
            });
        // `pick` defines no account option, so the parser is asked about that name only for
        // commands that have it.
        if (!takesAccount || !parser.isSet(QStringLiteral("account")))
            return std::optional<QString>();
        const QString value = parser.value(QStringLiteral("account"));
        if (value.isEmpty())
            return failed(QStringLiteral("--account takes an account name or id."));
        return std::optional(value);
    }();
    if (!account)
        return unexpected(account.error());

    if (spec.name == u"refresh")
        return Command(RefreshOptions{*account});
    if (spec.name == u"pick") {
        PickOptions pick;
        if (parser.isSet(kMinLeft)) {
            const auto percent = wholeNumber(parser.value(kMinLeft), 100);
            if (!percent)
                return failed(QStringLiteral("--min-left takes a whole percentage, 0 to 100."));
            pick.minLeftPercent = *percent;
        }
        return Command(pick);
    }

    // What is left is `status`. A new command in kCommands needs its own branch above, or its
    // arguments would be read as those of `status`.
    StatusOptions status;
    status.account = *account;
    status.follow = parser.isSet(kFollow);
    if (parser.isSet(kFormat)) {
        const auto format = formatNamed(parser.value(kFormat));
        if (!format)
            return failed(
                QStringLiteral("--format takes one of text, waybar, i3blocks, json, prometheus."));
        status.format = *format;
    }
    if (parser.isSet(kMaxAge)) {
        // A wrong number leaves the field empty, which the next line takes as the error; when
        // --max-age is not given, this block is skipped and the field keeps its default.
        status.maxAgeSeconds = wholeNumber(parser.value(kMaxAge), std::numeric_limits<int>::max());
        if (!status.maxAgeSeconds)
            return failed(QStringLiteral("--max-age takes a whole number of seconds."));
    }
    if (parser.isSet(kOutput)) {
        status.outputPath = parser.value(kOutput);
        if (status.outputPath->isEmpty())
            return failed(QStringLiteral("--output takes a file name."));
    }
    return Command(status);
}

} // namespace

Expected<Command, QString> parseCommandLine(const QStringList& arguments)
{
    // value() yields an empty string when there is no argument, where at() would go out of range.
    // That case takes the branch below and ends as help.
    const QString word = arguments.value(1);
    QCommandLineParser parser;
    parser.addOption(kHelp);
    // Without a command in first place, only the help and version options are known.
    if (word.startsWith(u'-') || word.isEmpty()) {
        parser.addOption(kVersion);
        if (!parser.parse(arguments))
            return unexpected(QStringLiteral("meterly: ") + parser.errorText());
        if (!parser.positionalArguments().isEmpty())
            return unexpected(QStringLiteral("meterly: unknown command \"%1\".")
                                  .arg(parser.positionalArguments().constFirst()));
        // Help wins when both options are given.
        if (parser.isSet(kVersion) && !parser.isSet(kHelp))
            return Command(VersionCommand{});
        return Command(HelpCommand{});
    }

    const auto spec = std::find_if(kCommands.cbegin(), kCommands.cend(),
                                   [&](const CommandSpec& c) { return c.name == word; });
    if (spec == kCommands.cend())
        return unexpected(QStringLiteral("meterly: unknown command \"%1\".").arg(word));
    parser.addOptions(spec->options);
    // The parser skips the first element as the program's name, so that one is kept and the
    // command word is taken out: `meterly status --follow` is parsed as `meterly --follow`.
    if (!parser.parse(QStringList{arguments.constFirst()} + arguments.mid(2)))
        return unexpected(QStringLiteral("meterly ") + spec->name + QStringLiteral(": ") +
                          parser.errorText());
    // No command takes plain arguments, so a leftover word is an error, and the first one is
    // named.
    if (!parser.positionalArguments().isEmpty())
        return unexpected(QStringLiteral("meterly %1: unexpected argument \"%2\".")
                              .arg(spec->name, parser.positionalArguments().constFirst()));
    return commandOptions(*spec, parser);
}

QString usageText()
{
    QString usage = QStringLiteral(
        "Usage: meterly [COMMAND] [OPTIONS]\n"
        "\n"
        "Without a command, Meterly shows Codex rate limits and usage in the system tray\n"
        "(a second start opens the running one's panel). The commands need no display.\n");
    for (const CommandSpec& spec : kCommands) {
        // The two spaces before the summary match those after the line breaks inside the summaries
        // in kCommands.
        usage += QStringLiteral("\nmeterly ") + spec.name + QStringLiteral(" [OPTIONS]\n  ") +
                 spec.summary + u'\n';
        for (const QCommandLineOption& option : spec.options)
            appendOption(usage, option);
    }
    usage += QStringLiteral("\nOptions of every command:\n");
    appendOption(usage, kHelp);
    // Added by hand, because kVersion belongs to no command and the loop above does not reach it.
    usage += QStringLiteral("\nmeterly --version\n  ") + kVersion.description() + u'\n';
    return usage;
}
