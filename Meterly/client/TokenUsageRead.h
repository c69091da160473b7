#pragma once
// The conversation that asks for an account's daily token counts and lifetime counters.

#include "AppServerSession.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct UsageResult {
    std::optional<QList<CodexUsageDay>> dailyUsageBuckets;
    CodexUsageSummary summary;

    bool operator==(const UsageResult&) const = default;
};

// The "result" of a reply to "account/usage/read"; the failure names the member.
Expected<UsageResult, QString> decodeUsageReply(const QJsonObject& reply);

// One bucket per day (the last one received for a day wins, counts below 1 read as 0), in day
// order; `now` (seconds since 2001) becomes fetchedAt.
CodexUsageSnapshot makeUsageSnapshot(const UsageResult& result, double now);

// Sends "account/usage/read" (id 1) after the handshake and finishes with its answer.
SessionRead<CodexUsageSnapshot> readUsage();
