// App-server output through the account-and-limits read. Whatever arrives, a finished read holds
// limits the views can trust: used percentages within 0..100, windows shortest first, reset
// credits unique, live, and those with an expiry first.

#include "ReplyLine.h"
#include "client/AccountAndLimitsRead.h"

#include <QSet>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkLimits(const CodexLimitSnapshot& limits)
{
    std::optional<qint64> previousDuration;
    bool sawOpenEnded = false;
    for (const CodexLimitWindow& window : limits.windows) {
        check(window.usedPercent >= 0 && window.usedPercent <= 100);
        if (!window.durationMinutes) {
            sawOpenEnded = true;
            continue;
        }
        check(!sawOpenEnded);
        check(!previousDuration || *previousDuration <= *window.durationMinutes);
        previousDuration = window.durationMinutes;
    }
    QSet<QString> creditIds;
    bool sawNoExpiry = false;
    for (const CodexResetCredit& credit : limits.resetCredits) {
        check(!creditIds.contains(credit.id));
        creditIds.insert(credit.id);
        check(!credit.title.isEmpty());
        if (!credit.expiresAt)
            sawNoExpiry = true;
        else
            check(!sawNoExpiry && *credit.expiresAt > limits.fetchedAt);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const auto account =
            converse(data, size, readAccountAndLimits(ResetCreditDetails::Included)))
        checkLimits(account->limits);
    return 0;
}
