#pragma once
// One account in the panel: glyph, name (and e-mail when it differs), plan badge, a warning mark
// when the last refresh failed, why and until when the server blocks it, the first two limit
// windows, the reset-credit count with how fresh the limits are, and the credits' expiry queue. An
// account without limit windows shows its error (or "No limit data") instead.
//
// With a way to spend reset credits, an account that holds any also gets a ResetCreditAction.
//
// Children: "accountTitle", "accountEmail", "planBadge", "accountWarning" (tooltip: the error),
// "accountBlocked", MenuLimitMetric x 2, "resetCreditCount", "syncedAgo", ResetCreditList,
// ResetCreditAction, "limitsUnavailable".

#include "model/ResetCreditUse.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"
#include "visuals/CodexGlassCard.h"

#include <functional>
#include <optional>

// What the card shows beyond the account record: the model's forecasts and the reset-credit
// action.
struct AccountCardExtras {
    // When a window runs out at the recent pace.
    std::function<std::optional<double>(const CodexLimitWindow&)> runsOutAt = {};
    // Spends one credit; empty: no action is offered.
    std::function<void()> useResetCredit = {};
    ResetCreditUse resetCreditUse = {};
};

class AccountMenuCard : public CodexGlassCard {
    Q_OBJECT
public:
    // Limits older than this are flagged in amber.
    static constexpr double kStaleSeconds = 30 * 60;

    AccountMenuCard(const CodexAccountSnapshot& account, const Clock& clock,
                    QWidget* parent = nullptr, const AccountCardExtras& extras = {});

    const QString& accountId() const { return m_accountId; }

private:
    QString m_accountId;
};
