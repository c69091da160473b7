#pragma once
// `meterly pick`: the account with the most room now, by its CODEX_HOME, so that
// `CODEX_HOME=$(meterly pick) codex` starts Codex on it.

#include "CommandLine.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"

#include <QList>
#include <QString>

#include <optional>

// Among the configured accounts that were read and are not blocked, the one whose lowest
// remaining share is highest and at least `minLeftPercent`; of two as high, the one whose binding
// window resets sooner. The error is one sentence saying why none qualifies.
Expected<CodexAccountProfile, QString>
pickAccount(const std::optional<CodexDashboardSnapshot>& dashboard,
            const QList<CodexAccountProfile>& profiles, qint64 minLeftPercent);

// The CODEX_HOME Codex uses for the profile: its folder, else the CLI's own default.
QString codexHomeOf(const CodexAccountProfile& profile);

// Prints the picked account's CODEX_HOME; 1 with the reason on standard error when none
// qualifies.
int runPick(const PickOptions& options);
