#pragma once
// The options of `meterly status`: which format, whether to keep printing, which account, how old
// the stored limits may be, and where to write.

#include <QString>

#include <optional>

enum class StatusFormat { Text, Waybar, I3blocks, Json, Prometheus };

struct StatusOptions {
    StatusFormat format = StatusFormat::Text;
    bool follow = false;
    // An account's id or name; absent means every account.
    std::optional<QString> account;
    // Refresh first when the stored dashboard is older than this many seconds.
    std::optional<qint64> maxAgeSeconds;
    // A file replaced whole at each write, in place of standard output.
    std::optional<QString> outputPath;

    bool operator==(const StatusOptions&) const = default;
};
