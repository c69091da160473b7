#pragma once
// What one refresh learnt about one profile, and how the outcomes of all profiles are merged with
// what the previous dashboard knew.

#include "shared/DashboardSnapshot.h"
#include "shared/Expected.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct AccountRefreshOutcome {
    CodexAccountProfile profile;
    // The fresh account, or the text of the failure that prevented it.
    Expected<CodexAccountSnapshot, QString> result;
    // The read asked for the reset credits' count only; the list is the one the account had.
    bool creditDetailsLeftOut = false;
};

inline const QString kRefreshDidNotCompleteMessage = QStringLiteral("Refresh did not complete");

// The previous dashboard's accounts by id; empty without a dashboard.
QHash<QString, CodexAccountSnapshot>
accountsById(const std::optional<CodexDashboardSnapshot>& dashboard);

// One account per profile, in profile order: the fresh snapshot, else the previous data with the
// failure's text, else an account that says the refresh did not complete.
CodexDashboardSnapshot
mergeRefreshOutcomes(const QList<CodexAccountProfile>& profiles,
                     const QHash<QString, AccountRefreshOutcome>& outcomesById,
                     const QHash<QString, CodexAccountSnapshot>& previousById, double now);

// The current dashboard with the accounts just read in place of their old selves, in profile
// order, dated as `read`; an account not read stays as it was.
CodexDashboardSnapshot withAccountsRead(const QList<CodexAccountProfile>& profiles,
                                        const std::optional<CodexDashboardSnapshot>& current,
                                        const CodexDashboardSnapshot& read);
