/*
 * Answers what the views ask of the stored dashboard records: why an account is blocked, which
 * limit windows to show, how little is left and whether a reading is stale. Answers are computed
 * on demand from the record at hand, and the records are not changed. Percentages come from
 * remainingPercent(), and the dashboard's lowest figure is built from the per-account one. The
 * block-reason functions share one table that ties each reason to its stored key and its text.
 * Expanding a profile's home folder is the one task here that asks the system, for home paths.
 */
#include "DashboardSnapshot.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

#include <pwd.h>

namespace {

struct BlockReasonNames {
    CodexBlockReason reason;
    const char* key;
    const char* text;
};

// Each enumerator needs a row: namesOf() dereferences its search result without testing for the
// end. The keys are written to stored data, so after a renamed key, older data would read back as
// UsageNotAllowed.
constexpr std::array<BlockReasonNames, 5> kBlockReasons{{
    {CodexBlockReason::LimitReached, "limitReached", "Limit reached"},
    {CodexBlockReason::WorkspaceCreditsUsedUp, "workspaceCreditsUsedUp",
     "Workspace credits used up"},
    {CodexBlockReason::WorkspaceUsageLimitReached, "workspaceUsageLimitReached",
     "Workspace usage limit reached"},
    {CodexBlockReason::SpendLimitReached, "spendLimitReached", "Spend limit reached"},
    {CodexBlockReason::UsageNotAllowed, "usageNotAllowed", "Usage not allowed now"},
}};

const BlockReasonNames& namesOf(CodexBlockReason reason)
{
    return *std::find_if(kBlockReasons.cbegin(), kBlockReasons.cend(),
                         [&](const BlockReasonNames& names) { return names.reason == reason; });
}

} // namespace

QString blockReasonText(CodexBlockReason reason)
{
    return QString::fromLatin1(namesOf(reason).text);
}

QString blockReasonKey(CodexBlockReason reason)
{
    return QString::fromLatin1(namesOf(reason).key);
}

CodexBlockReason blockReasonFromKey(const QString& key)
{
    const auto names =
        std::find_if(kBlockReasons.cbegin(), kBlockReasons.cend(),
                     [&](const BlockReasonNames& n) { return key == QLatin1String(n.key); });
    return names == kBlockReasons.cend() ? CodexBlockReason::UsageNotAllowed : names->reason;
}

std::optional<qint64> lowestRemainingPercent(const CodexLimitSnapshot& limits)
{
    if (limits.blocked)
        return 0;
    // Stays absent without windows. Starting from 100 hides nothing, since no window can have more
    // left: windows used 30 and 80 percent give 70, then 20.
    std::optional<qint64> lowest;
    for (const CodexLimitWindow& window : limits.windows)
        lowest = std::min(lowest.value_or(100), remainingPercent(window));
    return lowest;
}

ShownWindows windowsToShow(const CodexLimitSnapshot& limits, qsizetype room)
{
    const QList<CodexLimitWindow>& all = limits.windows;
    // A negative room shows nothing and a large one shows the whole list; the clamp also keeps
    // `more` from going negative.
    room = std::clamp<qsizetype>(room, 0, all.size());
    // Indexes are sorted instead of windows so that list order can be restored after the cut.
    QList<qsizetype> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    // With 30, 50 and 10 percent left and room for 2, the order becomes 2, 0, 1. The cut keeps 2
    // and 0, the second sort gives 0, 2, and `more` is 1. Being stable, the sort lets the earlier
    // window win a tie.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return remainingPercent(all.at(a)) < remainingPercent(all.at(b));
    });
    order.resize(room);
    std::sort(order.begin(), order.end());
    ShownWindows shown{{}, all.size() - room};
    for (const qsizetype i : order)
        shown.windows.append(all.at(i));
    return shown;
}

std::optional<QString> CodexLimitSnapshot::planLabel() const
{
    if (!plan || plan->isEmpty())
        return std::nullopt;
    // Upper-case the first user-perceived character, not half of a surrogate pair.
    const qsizetype firstLength = plan->at(0).isHighSurrogate() && plan->size() > 1 ? 2 : 1;
    return plan->left(firstLength).toUpper() + plan->mid(firstLength);
}

qint64 CodexLimitSnapshot::resetCreditTotal() const
{
    // With 5 reported and 3 listed this is 5; with 1 reported and 3 listed it is 3, so
    // unlistedResetCredits() cannot be negative.
    return std::max<qint64>(resetCreditCount.value_or(0), resetCredits.size());
}

QString CodexAccountSnapshot::displayName() const
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        return trimmed;
    if (email)
        return *email;
    return QStringLiteral("Codex Account");
}

bool CodexDashboardSnapshot::hasUsageData() const
{
    return std::any_of(accounts.cbegin(), accounts.cend(),
                       [](const CodexAccountSnapshot& a) { return a.hasUsageBuckets(); });
}

QList<CodexAccountSnapshot> CodexDashboardSnapshot::accountsWithLimits() const
{
    QList<CodexAccountSnapshot> result;
    std::copy_if(accounts.cbegin(), accounts.cend(), std::back_inserter(result),
                 [](const CodexAccountSnapshot& a) { return a.limits.has_value(); });
    return result;
}

std::optional<qint64> CodexDashboardSnapshot::lowestRemainingPercent() const
{
    std::optional<qint64> lowest;
    for (const CodexAccountSnapshot& account : accounts) {
        if (!account.limits)
            continue;
        // The :: is needed because the plain name would find this member, which takes no argument.
        // An unblocked account with no windows has no figure and is passed over.
        if (const auto remaining = ::lowestRemainingPercent(*account.limits))
            lowest = std::min(lowest.value_or(100), *remaining);
    }
    return lowest;
}

bool CodexDashboardSnapshot::isStale(double fetchedAt, double now) const
{
    // The interval is held between one minute and one year, so a stored zero or negative value
    // cannot make fresh data stale. The default of 5 minutes makes data stale after more than 600
    // seconds.
    const qint64 minutes = std::max<qint64>(
        1, std::min<qint64>(refreshIntervalMinutes.value_or(kDefaultRefreshIntervalMinutes),
                            365 * 24 * 60));
    return now - fetchedAt > 2.0 * 60.0 * double(minutes);
}

qsizetype CodexDashboardSnapshot::connectedAccounts() const
{
    return std::count_if(accounts.cbegin(), accounts.cend(),
                         [](const CodexAccountSnapshot& a) { return !a.errorMessage; });
}

std::optional<QString> CodexAccountProfile::expandedCodexHome() const
{
    if (!codexHome || codexHome->isEmpty())
        return std::nullopt;
    return expandTilde(*codexHome);
}

QList<CodexAccountProfile> CodexAccountProfile::builtInProfiles()
{
    return {CodexAccountProfile{kDefaultId, QStringLiteral("Default"), std::nullopt}};
}

QString expandTilde(const QString& path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    // For "~user/x" the slash is at 5, so user is "user" and rest is "/x". For "~/x" user is
    // empty, which means the current user. Without a slash, the length -1 takes everything after
    // the tilde.
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    if (user.isEmpty())
        return QDir::homePath() + rest;
    // The entry belongs to the C library and a later lookup may overwrite it, so its folder is
    // copied at once. An unknown user leaves the path as it was.
    const passwd* entry = getpwnam(user.toLocal8Bit().constData());
    if (!entry || !entry->pw_dir)
        return path;
    return QString::fromLocal8Bit(entry->pw_dir) + rest;
}
