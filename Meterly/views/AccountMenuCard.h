#pragma once
// One account in the panel: glyph, name (and e-mail when it differs), plan badge, a warning mark
// when the last refresh failed, the first two limit windows, the reset-credit count with how
// fresh the limits are, and the credits' expiry queue. An account without limit windows shows
// its error (or "No limit data") instead.
//
// Children: "accountTitle", "accountEmail", "planBadge", "accountWarning" (tooltip: the error),
// MenuLimitMetric x 2, "resetCreditCount", "syncedAgo", ResetCreditList, "limitsUnavailable".

#include "CodexGlassCard.h"
#include "DashboardSnapshot.h"
#include "Instant.h"

class AccountMenuCard : public CodexGlassCard {
    Q_OBJECT
public:
    // Limits older than this are flagged in amber.
    static constexpr double kStaleSeconds = 30 * 60;

    AccountMenuCard(const CodexAccountSnapshot& account, const Clock& clock,
                    QWidget* parent = nullptr);

    const QString& accountId() const { return m_accountId; }

private:
    QString m_accountId;
};
