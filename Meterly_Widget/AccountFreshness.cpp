/*
 * Judges how far an account's limits can be relied on and turns that into a short warning with the
 * data's age.
 */
#include "AccountFreshness.h"

#include "shared/LocalizedText.h"

#include <QStringList>

AccountFreshness freshnessOf(const CodexAccountSnapshot& account,
                             const CodexDashboardSnapshot& dashboard, double now)
{
    AccountFreshness freshness;
    freshness.failed = account.errorMessage.has_value();
    // Without limits there is no age to judge: stale stays false, and only an error can raise a
    // warning.
    if (account.limits) {
        freshness.fetchedAt = account.limits->fetchedAt;
        freshness.stale = dashboard.isStale(account.limits->fetchedAt, now);
    }
    return freshness;
}

QString freshnessWarning(const AccountFreshness& freshness, double now, FreshnessWords words)
{
    QStringList parts;
    if (freshness.failed && (!freshness.stale || words == FreshnessWords::Full))
        parts.append(QStringLiteral("SYNC FAILED"));
    if (freshness.stale)
        parts.append(QStringLiteral("STALE"));
    // The age only follows a warning; a failed account without limits reads just "SYNC FAILED".
    if (!parts.isEmpty() && freshness.fetchedAt)
        parts.append(relativeTimeText(*freshness.fetchedAt, now));
    return parts.join(QStringLiteral(" · "));
}
