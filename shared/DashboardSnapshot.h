#pragma once
// The dashboard records both deliverables show. Values are built whole and never patched.

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

struct CodexLimitWindow {
    QString id;
    QString title;
    qint64 usedPercent = 0;
    std::optional<double> resetsAt;
    std::optional<qint64> durationMinutes;

    bool operator==(const CodexLimitWindow&) const = default;
};

// How much of the window is left: 100 - usedPercent, limited to 0..100. Clamping the used share
// first keeps extreme stored values from overflowing.
inline qint64 remainingPercent(const CodexLimitWindow& window)
{
    return 100 - std::clamp<qint64>(window.usedPercent, 0, 100);
}

struct CodexResetCredit {
    QString id;
    QString title;
    std::optional<double> expiresAt;
    // The server's own identifier, which spending the credit names; absent in older stored data.
    std::optional<QString> creditId = std::nullopt;

    bool operator==(const CodexResetCredit&) const = default;
};

// Why the server says the account may not be used now.
enum class CodexBlockReason {
    LimitReached,
    WorkspaceCreditsUsedUp,
    WorkspaceUsageLimitReached,
    SpendLimitReached,
    UsageNotAllowed,
};

struct CodexAccountBlock {
    CodexBlockReason reason = CodexBlockReason::UsageNotAllowed;
    // When the block ends, where the server says so.
    std::optional<double> until;

    bool operator==(const CodexAccountBlock&) const = default;
};

// The reason in plain words: "Limit reached", "Spend limit reached" and the like.
QString blockReasonText(CodexBlockReason reason);
// The reason's stable key in stored data and in scripts' output: "limitReached" and the like.
QString blockReasonKey(CodexBlockReason reason);
// An unknown key, as a newer Meterly may write, still means blocked.
CodexBlockReason blockReasonFromKey(const QString& key);

struct CodexLimitSnapshot {
    double fetchedAt = 0;
    std::optional<QString> plan;
    QList<CodexLimitWindow> windows;
    std::optional<QString> creditBalance;
    QList<CodexResetCredit> resetCredits;
    // How many credits the server reported; it may know more than it listed.
    std::optional<qint64> resetCreditCount = std::nullopt;
    // Present while the server says the account may not be used; absent in older stored data.
    std::optional<CodexAccountBlock> blocked = std::nullopt;

    // The number of reset credits to show: the reported count or the listed credits, whichever is
    // larger.
    qint64 resetCreditTotal() const;
    // The credits counted but not listed, whose expiry is unknown.
    qint64 unlistedResetCredits() const { return resetCreditTotal() - resetCredits.size(); }

    // The plan with its first character upper-cased; absent for a missing or empty plan.
    std::optional<QString> planLabel() const;

    bool operator==(const CodexLimitSnapshot&) const = default;
};

// The windows a view with room for `room` of them shows: the ones with the least remaining, in
// list order among them, and how many more the account has.
struct ShownWindows {
    QList<CodexLimitWindow> windows;
    qsizetype more = 0;
};
ShownWindows windowsToShow(const CodexLimitSnapshot& limits, qsizetype room);

// What is left of the account's limits: 0 while the server blocks it, else the least remaining of
// its windows; absent with neither. The tray, the widget and `meterly status` all rank by it.
std::optional<qint64> lowestRemainingPercent(const CodexLimitSnapshot& limits);

struct CodexUsageDay {
    QString startDate;
    qint64 tokens = 0;

    bool operator==(const CodexUsageDay&) const = default;
};

struct CodexUsageSummary {
    std::optional<qint64> currentStreakDays;
    std::optional<qint64> lifetimeTokens;
    std::optional<qint64> longestRunningTurnSec;
    std::optional<qint64> longestStreakDays;
    std::optional<qint64> peakDailyTokens;

    bool operator==(const CodexUsageSummary&) const = default;
};

struct CodexUsageSnapshot {
    double fetchedAt = 0;
    QList<CodexUsageDay> dailyUsageBuckets;
    CodexUsageSummary summary;

    bool operator==(const CodexUsageSnapshot&) const = default;
};

struct CodexAccountSnapshot {
    QString id;
    QString name;
    std::optional<QString> email;
    std::optional<CodexLimitSnapshot> limits;
    std::optional<CodexUsageSnapshot> usage;
    std::optional<QString> errorMessage;

    // The trimmed name, else the e-mail, else "Codex Account".
    QString displayName() const;
    bool hasUsageBuckets() const { return usage && !usage->dailyUsageBuckets.isEmpty(); }

    bool operator==(const CodexAccountSnapshot&) const = default;
};

// How often the app reads unless told otherwise.
inline constexpr qint64 kDefaultRefreshIntervalMinutes = 5;

struct CodexDashboardSnapshot {
    double updatedAt = 0;
    QList<CodexAccountSnapshot> accounts;
    // The refresh interval the app read at when it saved this; absent in older stored data.
    std::optional<qint64> refreshIntervalMinutes = std::nullopt;

    bool hasUsageData() const;
    QList<CodexAccountSnapshot> accountsWithLimits() const;
    // The lowest of every account's lowestRemainingPercent(); absent when none has one.
    std::optional<qint64> lowestRemainingPercent() const;
    // Data read at fetchedAt is stale once it is older than twice the refresh interval: at least
    // one read meant to replace it has not.
    bool isStale(double fetchedAt, double now) const;
    // Accounts whose last read succeeded.
    qsizetype connectedAccounts() const;

    bool operator==(const CodexDashboardSnapshot&) const = default;
};

struct CodexAccountProfile {
    static inline const QString kDefaultId = QStringLiteral("default");

    QString id;
    QString name;
    std::optional<QString> codexHome;

    // codexHome with a leading tilde expanded; absent when codexHome is absent or empty.
    std::optional<QString> expandedCodexHome() const;

    static QList<CodexAccountProfile> builtInProfiles();

    bool operator==(const CodexAccountProfile&) const = default;
};

// A leading "~" or "~/" expanded to the user's home folder; any other text unchanged.
QString expandTilde(const QString& path);
