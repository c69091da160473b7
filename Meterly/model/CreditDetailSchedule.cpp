/*
 * Decides from the time of each account's last full read, kept up to date by noteOutcome(),
 * whether the next read may skip the credit details; with no such time on record it may not.
 */
#include "CreditDetailSchedule.h"

#include "AlertPlan.h"

#include <algorithm>

bool CreditDetailSchedule::mayLeaveOut(const std::optional<CodexAccountSnapshot>& previous,
                                       double now) const
{
    // Only a CLI that reported a count takes the request to leave the details out.
    if (m_panelOpen || !previous || !previous->limits || !previous->limits->resetCreditCount)
        return false;
    const auto fullReadAt = m_fullReadAt.constFind(previous->id);
    // A clock set back also calls for the full list. After a full read at 1000, a read at 4599 may
    // skip it and one at 4600 may not.
    if (fullReadAt == m_fullReadAt.cend() || now < *fullReadAt ||
        now - *fullReadAt >= kFullReadLasts)
        return false;
    const QList<CodexResetCredit>& credits = previous->limits->resetCredits;
    return std::none_of(credits.cbegin(), credits.cend(), [now](const CodexResetCredit& credit) {
        // An expired credit gives a negative difference and counts too; one without an expiry does
        // not.
        return credit.expiresAt && *credit.expiresAt - now <= kCreditFirstNotice;
    });
}

void CreditDetailSchedule::noteOutcome(const AccountRefreshOutcome& outcome, double now)
{
    // A success without details changes nothing, so the hour keeps running from the last full
    // read.
    if (outcome.result && !outcome.creditDetailsLeftOut)
        m_fullReadAt.insert(outcome.profile.id, now);
    else if (!outcome.result && outcome.creditDetailsLeftOut)
        m_fullReadAt.remove(outcome.profile.id);
}
