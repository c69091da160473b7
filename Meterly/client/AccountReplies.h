#pragma once
// The app server's replies to "account/read" and "account/rateLimits/read", decoded strictly: a
// required member that is missing, null or of the wrong type fails the whole reply. The members
// saying whether the account may be used now are the exception (see AccountReplies.cpp).

#include "shared/Expected.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

struct AccountIdentity {
    std::optional<QString> email;
    std::optional<QString> planType;

    bool operator==(const AccountIdentity&) const = default;
};

struct AccountResult {
    std::optional<AccountIdentity> account;

    bool operator==(const AccountResult&) const = default;
};

struct RateLimitWindow {
    qint64 usedPercent = 0;
    std::optional<qint64> windowDurationMins;
    // Whole seconds since 1970.
    std::optional<qint64> resetsAt;

    bool operator==(const RateLimitWindow&) const = default;
};

struct CreditsSnapshot {
    std::optional<QString> balance;

    bool operator==(const CreditsSnapshot&) const = default;
};

// A spend cap: `limit` is a decimal amount or "unlimited".
struct SpendControlLimit {
    QString used;
    QString limit;
    qint64 remainingPercent = 0;
    // Whole seconds since 1970.
    qint64 resetsAt = 0;

    bool isUnlimited() const { return limit == QLatin1String("unlimited"); }

    bool operator==(const SpendControlLimit&) const = default;
};

struct RateLimitSnapshot {
    std::optional<QString> limitId;
    std::optional<QString> limitName;
    std::optional<QString> planType;
    std::optional<RateLimitWindow> primary;
    std::optional<RateLimitWindow> secondary;
    std::optional<CreditsSnapshot> credits;
    // "rate_limit_reached", "workspace_owner_credits_depleted" and the like; absent while usable.
    std::optional<QString> rateLimitReachedType = std::nullopt;
    std::optional<bool> spendControlReached = std::nullopt;
    std::optional<SpendControlLimit> individualLimit = std::nullopt;

    bool operator==(const RateLimitSnapshot&) const = default;
};

struct ResetCreditPayload {
    QString id;
    QString status;
    // Whole seconds since 1970.
    std::optional<qint64> expiresAt;
    std::optional<QString> title;

    bool operator==(const ResetCreditPayload&) const = default;
};

struct ResetCreditSummary {
    qint64 availableCount = 0;
    // Empty also when the server knows only the count (credits null or missing).
    QList<ResetCreditPayload> credits;

    bool operator==(const ResetCreditSummary&) const = default;
};

struct RateLimitResult {
    RateLimitSnapshot rateLimits;
    // Member name and snapshot, in the order the reply holds them.
    std::optional<QList<std::pair<QString, RateLimitSnapshot>>> rateLimitsByLimitId;
    std::optional<ResetCreditSummary> rateLimitResetCredits;
    // Absent when the server does not say (older CLIs, or null: unavailable).
    std::optional<bool> ordinaryUsageAllowed = std::nullopt;

    bool operator==(const RateLimitResult&) const = default;
};

// The "result" of a reply line; the failure names the member that did not decode.
Expected<AccountResult, QString> decodeAccountReply(const QJsonObject& reply);
Expected<RateLimitResult, QString> decodeRateLimitReply(const QJsonObject& reply);
