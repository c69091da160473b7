#pragma once
// The options of `meterly status`: which format, whether to keep printing, and which account.

#include "shared/Expected.h"

#include <QString>
#include <QStringList>

#include <optional>

enum class StatusFormat { Text, Waybar, I3blocks, Json };

struct StatusOptions {
    StatusFormat format = StatusFormat::Text;
    bool follow = false;
    // An account's id or name; absent means every account.
    std::optional<QString> account;
    bool help = false;

    bool operator==(const StatusOptions&) const = default;
};

// The arguments after "status". The error is one line naming what is valid.
Expected<StatusOptions, QString> parseStatusOptions(const QStringList& arguments);

extern const QString kStatusUsage;
