#pragma once
// Spending a reset credit of one account, as its card shows it.

#include <QString>
#include <optional>

struct ResetCreditUse {
    bool running = false;
    // The outcome's text, or the failure's (then `failed`).
    std::optional<QString> message = std::nullopt;
    bool failed = false;

    bool operator==(const ResetCreditUse&) const = default;
};
