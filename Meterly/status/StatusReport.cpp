/*
 * Builds the report in one pass: narrow the accounts, find the lowest share among those left, then
 * derive the stale time and the class. The lowest entry holds positions in the narrowed list, and
 * the two accessors at the end follow them back. The report's accounts and windows must therefore
 * keep their order once it is made.
 */
#include "StatusReport.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>

namespace {

QList<CodexAccountSnapshot> chosenAccounts(const QList<CodexAccountSnapshot>& accounts,
                                           const std::optional<QString>& wanted)
{
    if (!wanted)
        return accounts;
    // An id names one account for sure; a name is what the user sees and types.
    for (const CodexAccountSnapshot& account : accounts) {
        if (account.id == *wanted)
            return {account};
    }
    for (const CodexAccountSnapshot& account : accounts) {
        if (account.displayName().compare(*wanted, Qt::CaseInsensitive) == 0)
            return {account};
    }
    // No match gives an empty list, not an error, and the report then comes out as Empty.
    return {};
}

std::optional<qsizetype> lowestWindowIndex(const CodexLimitSnapshot& limits)
{
    std::optional<qsizetype> lowest;
    for (qsizetype w = 0; w < limits.windows.size(); ++w) {
        // The strict comparison keeps the first of several windows with equal shares.
        if (!lowest ||
            remainingPercent(limits.windows[w]) < remainingPercent(limits.windows[*lowest]))
            lowest = w;
    }
    return lowest;
}

std::optional<StatusLowest> lowestOf(const QList<CodexAccountSnapshot>& accounts)
{
    std::optional<StatusLowest> lowest;
    bool lowestBlocked = false;
    for (qsizetype a = 0; a < accounts.size(); ++a) {
        const CodexAccountSnapshot& account = accounts[a];
        if (!account.limits)
            continue;
        const auto remaining = lowestRemainingPercent(*account.limits);
        if (!remaining)
            continue;
        // At equal shares a blocked account is named: it says more.
        const bool blocked = account.limits->blocked.has_value();
        // With an unblocked account at 0 %, a blocked one at 0 % replaces it; a second blocked one
        // at 0 % does not, so the first in the list stays.
        if (lowest && (*remaining > lowest->remainingPercent ||
                       (*remaining == lowest->remainingPercent && (lowestBlocked || !blocked))))
            continue;
        const auto w = lowestWindowIndex(*account.limits);
        std::optional<QString> windowId;
        if (w)
            windowId = account.limits->windows[*w].id;
        lowest = StatusLowest{account.id, windowId, *remaining, a, w};
        lowestBlocked = blocked;
    }
    return lowest;
}

} // namespace

StatusReport makeStatusReport(std::optional<CodexDashboardSnapshot> dashboard,
                              const std::optional<QString>& account, double now,
                              qint64 refreshIntervalMinutes)
{
    StatusReport report;
    if (!dashboard)
        return report;
    dashboard->accounts = chosenAccounts(dashboard->accounts, account);
    report.lowest = lowestOf(dashboard->accounts);
    // The clamp makes a zero or negative interval count as one minute. At 5 minutes the interval
    // is 300 seconds, so the dashboard turns stale 600 seconds after its update.
    const auto interval = std::chrono::seconds(std::chrono::minutes(
        std::clamp<qint64>(refreshIntervalMinutes, 1, std::numeric_limits<int>::max())));
    report.staleAt = dashboard->updatedAt + 2.0 * double(interval.count());
    // Moved only after the accounts and update time above have been read from it.
    report.dashboard = std::move(dashboard);

    // The order decides: an old dashboard with 8 % left is Stale, not Critical. At exactly staleAt
    // it still counts as fresh. Of fresh shares, 10 is Critical, 11 to 25 Warning and 26 Ok.
    if (!report.lowest)
        report.statusClass = StatusClass::Empty;
    else if (now > *report.staleAt)
        report.statusClass = StatusClass::Stale;
    else if (report.lowest->remainingPercent <= 10)
        report.statusClass = StatusClass::Critical;
    else if (report.lowest->remainingPercent <= 25)
        report.statusClass = StatusClass::Warning;
    else
        report.statusClass = StatusClass::Ok;
    return report;
}

QString statusClassName(StatusClass statusClass)
{
    switch (statusClass) {
    case StatusClass::Ok:
        return QStringLiteral("ok");
    case StatusClass::Warning:
        return QStringLiteral("warning");
    case StatusClass::Critical:
        return QStringLiteral("critical");
    case StatusClass::Stale:
        return QStringLiteral("stale");
    case StatusClass::Empty:
        break;
    }
    return QStringLiteral("empty");
}

const CodexAccountSnapshot& lowestAccount(const StatusReport& report)
{
    return report.dashboard->accounts.at(report.lowest->accountIndex);
}

const CodexLimitWindow* lowestWindow(const StatusReport& report)
{
    // The limits can be dereferenced because lowestOf passes over accounts without them. The
    // pointer refers into the report, so it must not outlive it.
    const auto index = report.lowest->windowIndex;
    return index ? &lowestAccount(report).limits->windows.at(*index) : nullptr;
}
