/*
 * Merges what was just read with what a dashboard already held, matching accounts by profile id.
 * Both merges walk the profile list, so it decides the order and which accounts appear. They
 * differ in the gaps: mergeRefreshOutcomes makes an entry for every profile, while
 * withAccountsRead skips a profile it has no account for.
 */
#include "AccountRefreshOutcome.h"

QHash<QString, CodexAccountSnapshot>
accountsById(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    QHash<QString, CodexAccountSnapshot> index;
    if (dashboard) {
        // If an id occurs twice, the later account replaces the earlier one.
        for (const CodexAccountSnapshot& account : dashboard->accounts)
            index.insert(account.id, account);
    }
    return index;
}

namespace {

CodexAccountSnapshot mergedAccount(const CodexAccountProfile& profile,
                                   const AccountRefreshOutcome* outcome,
                                   const QHash<QString, CodexAccountSnapshot>& previousById)
{
    if (!outcome)
        return {profile.id,   profile.name, std::nullopt,
                std::nullopt, std::nullopt, kRefreshDidNotCompleteMessage};
    if (outcome->result)
        return outcome->result.value();
    // A failed read keeps what the account showed before, under the failure's text.
    CodexAccountSnapshot account{profile.id,   profile.name, std::nullopt,
                                 std::nullopt, std::nullopt, outcome->result.error()};
    // Only email, limits and usage are carried over; the name comes from the profile, so a rename
    // shows even when the read failed. Without an earlier account these three stay empty.
    if (const auto previous = previousById.constFind(profile.id); previous != previousById.cend()) {
        account.email = previous->email;
        account.limits = previous->limits;
        account.usage = previous->usage;
    }
    return account;
}

} // namespace

CodexDashboardSnapshot
mergeRefreshOutcomes(const QList<CodexAccountProfile>& profiles,
                     const QHash<QString, AccountRefreshOutcome>& outcomesById,
                     const QHash<QString, CodexAccountSnapshot>& previousById, double now)
{
    CodexDashboardSnapshot dashboard{now, {}};
    dashboard.accounts.reserve(profiles.size());
    for (const CodexAccountProfile& profile : profiles) {
        // The pointer passed on refers into outcomesById, which stays unchanged during the loop;
        // null stands for a profile without an outcome.
        const auto outcome = outcomesById.constFind(profile.id);
        dashboard.accounts.append(mergedAccount(
            profile, outcome == outcomesById.cend() ? nullptr : &*outcome, previousById));
    }
    return dashboard;
}

CodexDashboardSnapshot withAccountsRead(const QList<CodexAccountProfile>& profiles,
                                        const std::optional<CodexDashboardSnapshot>& current,
                                        const CodexDashboardSnapshot& read)
{
    const QHash<QString, CodexAccountSnapshot> readById = accountsById(read);
    const QHash<QString, CodexAccountSnapshot> currentById = accountsById(current);
    CodexDashboardSnapshot dashboard{read.updatedAt, {}};
    // With profiles A, B, C, a current dashboard of A and B and a read of B alone, the result is
    // the old A and the new B; C is left out. An account whose profile is gone is dropped.
    for (const CodexAccountProfile& profile : profiles) {
        if (const auto account = readById.constFind(profile.id); account != readById.cend())
            dashboard.accounts.append(*account);
        else if (const auto kept = currentById.constFind(profile.id); kept != currentById.cend())
            dashboard.accounts.append(*kept);
    }
    return dashboard;
}
