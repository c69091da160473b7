#pragma once
// What `meterly` is asked on its command line. Each command and option is described once, in the
// table that both the parser and the usage text are made from.

#include "StatusOptions.h"
#include "shared/Expected.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

struct HelpCommand {
    bool operator==(const HelpCommand&) const = default;
};
struct VersionCommand {
    bool operator==(const VersionCommand&) const = default;
};
struct RefreshOptions {
    // An account's id or name; absent means every account.
    std::optional<QString> account;

    bool operator==(const RefreshOptions&) const = default;
};
struct PickOptions {
    qint64 minLeftPercent = 0;

    bool operator==(const PickOptions&) const = default;
};

using Command =
    std::variant<HelpCommand, VersionCommand, StatusOptions, RefreshOptions, PickOptions>;

// `arguments` as QCoreApplication::arguments() gives them, with at least one word after the
// program. The error is one line naming what is wrong.
Expected<Command, QString> parseCommandLine(const QStringList& arguments);

// Every command and option.
QString usageText();
