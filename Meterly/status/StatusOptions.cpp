/*
 * Turns a list of command-line arguments into StatusOptions or into one message for the user. A
 * single pass from left to right splits off a value attached with "=", then matches the option and
 * looks format names up in a table. The first bad argument ends the parse, so options are never
 * returned half checked. A repeated option overwrites the earlier one, and help only sets a flag,
 * so what follows it is still checked.
 */
#include "StatusOptions.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<QString, StatusFormat>, 4> kFormats{{
    {QStringLiteral("text"), StatusFormat::Text},
    {QStringLiteral("waybar"), StatusFormat::Waybar},
    {QStringLiteral("i3blocks"), StatusFormat::I3blocks},
    {QStringLiteral("json"), StatusFormat::Json},
}};

std::optional<StatusFormat> formatNamed(const QString& name)
{
    for (const auto& [formatName, format] : kFormats) {
        if (formatName == name)
            return format;
    }
    return std::nullopt;
}

} // namespace

const QString kStatusUsage =
    QStringLiteral("Usage: meterly status [--format text|waybar|i3blocks|json] [--follow] "
                   "[--account NAME|ID]");

Expected<StatusOptions, QString> parseStatusOptions(const QStringList& arguments)
{
    StatusOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        std::optional<QString> value;
        // Only the first "=" splits, so "--account=a=b" gives the value "a=b". The value is copied
        // out before the truncation removes it.
        if (const qsizetype equals = argument.indexOf(u'=');
            argument.startsWith(u"--") && equals > 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
        }
        // An attached value wins, even an empty one. Otherwise the next argument is consumed by
        // advancing the loop's own index, so call this at most once per option.
        const auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };

        if (argument == u"--format") {
            const auto name = takeValue();
            const auto format = name ? formatNamed(*name) : std::nullopt;
            if (!format)
                return unexpected(QStringLiteral("meterly status: --format takes one of text, "
                                                 "waybar, i3blocks, json."));
            options.format = *format;
        } else if (argument == u"--account") {
            const auto account = takeValue();
            if (!account || account->isEmpty())
                return unexpected(
                    QStringLiteral("meterly status: --account takes an account name or id."));
            options.account = *account;
        } else if (argument == u"--follow" && !value) {
            options.follow = true;
        } else if ((argument == u"--help" || argument == u"-h") && !value) {
            options.help = true;
        } else {
            // Quotes the argument as typed, because the local copy has lost its "=value" by now:
            // "--follow=1" ends here and is shown whole.
            return unexpected(QString(QStringLiteral("meterly status: unknown option \"") +
                                      arguments[i] +
                                      QStringLiteral("\"; valid options are --format, --follow, "
                                                     "--account and --help.")));
        }
    }
    return options;
}
