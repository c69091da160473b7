#pragma once
// Which account reads may leave out the reset credits' details. Listing them costs the server a
// lookup of its own on every read, while the credits rarely change: a background read asks only
// for their count and keeps the list it has, as long as the last read with the list is under an
// hour old, no credit expires within the reminder horizon, and the panel is closed. Spending a
// credit, or a count that changed, calls for the list again.

#include "AccountRefreshOutcome.h"
#include "shared/DashboardSnapshot.h"

#include <QHash>
#include <QString>

#include <optional>

class CreditDetailSchedule {
public:
    // How long the list of a full read stands for the credits.
    static constexpr double kFullReadLasts = 3600;

    // Whether the next read of the account `previous` shows may leave the details out.
    bool mayLeaveOut(const std::optional<CodexAccountSnapshot>& previous, double now) const;
    // Notes a read's end: one with the details restarts the hour; a failed one without them
    // calls for them next time, as the CLI may be one that refuses to leave them out.
    void noteOutcome(const AccountRefreshOutcome& outcome, double now);
    void requireFullRead(const QString& accountId) { m_fullReadAt.remove(accountId); }
    void setPanelOpen(bool open) { m_panelOpen = open; }

private:
    QHash<QString, double> m_fullReadAt;
    bool m_panelOpen = false;
};
