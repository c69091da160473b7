#pragma once
// One account in the panel: glyph, name (and e-mail when it differs), plan badge, a warning mark
// and "Refresh failed: <error>" when the last refresh failed, why and until when the server blocks
// it, every limit window two to a row, the reset-credit count with how old the limits are ("STALE"
// once they are stale), and the credits' expiry queue. An account without limit windows says "No
// limit data" instead of the windows.
//
// With a way to spend reset credits, an account that holds any also gets a ResetCreditAction.
//
// Children: "accountTitle", "accountEmail", "planBadge", "accountWarning" (tooltip: the error),
// "refreshFailed", "accountBlocked", MenuLimitMetric per window, "resetCreditCount", "syncedAgo",
// ResetCreditList, ResetCreditAction, "limitsUnavailable".

#include "model/ResetCreditUse.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"
#include "visuals/CodexGlassCard.h"

#include <functional>
#include <optional>

class HeardOutcomes;

// What the card shows beyond the account record: the model's forecasts, the reset-credit action
// and which data counts as stale.
struct AccountCardExtras {
    // When a window runs out at the recent pace.
    std::function<std::optional<double>(const CodexLimitWindow&)> runsOutAt = {};
    // Spends one credit; empty: no action is offered.
    std::function<void()> useResetCredit = {};
    ResetCreditUse resetCreditUse = {};
    // Whether limits read at this instant are stale now; empty: never.
    std::function<bool(double fetchedAt)> isStale = {};
    // The reset-credit outcomes a reader has heard, kept across rebuilds of the card.
    HeardOutcomes* heardOutcomes = nullptr;
};

class AccountMenuCard : public CodexGlassCard {
    Q_OBJECT
public:
    AccountMenuCard(const CodexAccountSnapshot& account, const Clock& clock,
                    QWidget* parent = nullptr, const AccountCardExtras& extras = {});

    const QString& accountId() const { return m_accountId; }

private:
    QString m_accountId;
};
