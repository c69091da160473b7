#include "AlertPlan.h"

#include "PaceReadings.h"

#include <QSet>

#include <algorithm>

namespace {

const QChar kSeparator(0x1f);

QString memoryKey(std::initializer_list<QString> parts)
{
    QString key;
    for (const QString& part : parts) {
        if (!key.isEmpty())
            key += kSeparator;
        key += part;
    }
    return key;
}

// The expiry, not the server's id: a server whose ids change on every read would otherwise be
// announced again each time. Credits expiring together are announced together anyway.
QString creditIdentity(const CodexResetCredit& credit)
{
    return QString::number(credit.expiresAt.value_or(0), 'f', 0);
}

class Planner {
public:
    Planner(const AlertSettings& settings, const AlertMemory& memory, double now)
        : m_settings(settings)
        , m_old(memory)
        , m_now(now)
    {
    }

    void planWindow(const CodexAccountSnapshot& account, const CodexLimitWindow& window,
                    std::optional<double> runsOutAt)
    {
        const double resetsAt = *window.resetsAt;
        const qint64 remaining = remainingPercent(window);
        const auto key = [&](const QString& what) {
            return memoryKey({QStringLiteral("window"), account.id, window.id, what});
        };
        DesktopAlert alert{DesktopAlert::Kind::lowRemaining,
                           memoryKey({account.id, window.id}),
                           account.displayName(),
                           window.title,
                           remaining,
                           resetsAt,
                           0,
                           false};

        // The window ran low in a period that has ended since.
        const QString below = key(QStringLiteral("below"));
        const auto lowBefore = m_old.constFind(below);
        bool hasReset =
            lowBefore != m_old.cend() && *lowBefore <= m_now && !isSamePeriod(*lowBefore, resetsAt);
        // A new period does not mean the account may be used again: while the server blocks it,
        // the reset waits for a read that says so.
        if (hasReset && account.limits->blocked) {
            remember(below, *lowBefore);
            hasReset = false;
        }
        if (remaining <= m_settings.warningPercent)
            remember(below, resetsAt);

        std::optional<DesktopAlert> chosen;
        const QString critical = key(QStringLiteral("critical"));
        const QString warning = key(QStringLiteral("warning"));
        if (m_settings.lowRemaining && remaining <= m_settings.criticalPercent &&
            !notified(critical, resetsAt)) {
            remember(critical, resetsAt);
            remember(warning, resetsAt);
            alert.critical = true;
            chosen = alert;
        } else if (m_settings.lowRemaining && remaining <= m_settings.warningPercent &&
                   !notified(warning, resetsAt)) {
            remember(warning, resetsAt);
            chosen = alert;
        }
        // A window announced as running low needs no forecast saying the same.
        const QString pace = key(QStringLiteral("runsOut"));
        if (chosen && runsOutAt)
            remember(pace, resetsAt);
        if (!chosen && m_settings.runsOut && runsOutAt && !notified(pace, resetsAt)) {
            remember(pace, resetsAt);
            alert.kind = DesktopAlert::Kind::runsOut;
            alert.runsOutAt = *runsOutAt;
            chosen = alert;
        }
        const QString reset = key(QStringLiteral("reset"));
        if (!chosen && m_settings.windowReset && hasReset && !notified(reset, resetsAt)) {
            remember(reset, resetsAt);
            alert.kind = DesktopAlert::Kind::windowReset;
            chosen = alert;
        }
        // One alert per window and refresh; anything else due follows on a later refresh.
        if (chosen)
            m_plan.alerts.append(*chosen);
    }

    // Once per block: remembered while it lasts, forgotten with the first read without it. A
    // block is a limit run out, so it follows the low-remaining switch.
    void planBlock(const CodexAccountSnapshot& account, const CodexAccountBlock& block)
    {
        const QString key = memoryKey({QStringLiteral("blocked"), account.id});
        const bool known = m_old.contains(key);
        remember(key, block.until.value_or(m_now));
        if (known || !m_settings.lowRemaining)
            return;
        m_plan.alerts.append({DesktopAlert::Kind::blocked, memoryKey({account.id}),
                              account.displayName(), QString(), 0, block.until.value_or(0), 0, true,
                              block});
    }

    // Remembers the credit's notice and says whether it is due now.
    bool creditDue(const CodexAccountSnapshot& account, const CodexResetCredit& credit)
    {
        const double expiresAt = *credit.expiresAt;
        const double left = expiresAt - m_now;
        if (left <= 0 || left > kCreditFirstNotice)
            return false;
        const QString identity = creditIdentity(credit);
        const QString first =
            memoryKey({QStringLiteral("credit"), account.id, identity, QStringLiteral("72h")});
        const QString last =
            memoryKey({QStringLiteral("credit"), account.id, identity, QStringLiteral("24h")});
        const bool due =
            left <= kCreditLastNotice ? !notified(last, expiresAt) : !notified(first, expiresAt);
        remember(first, expiresAt);
        if (left <= kCreditLastNotice)
            remember(last, expiresAt);
        return due && m_settings.creditExpiry;
    }

    // One notification for the account's credits that are due, however many there are.
    void planCredits(const CodexAccountSnapshot& account, const QList<CodexResetCredit>& due)
    {
        if (due.isEmpty())
            return;
        double first = *due.constFirst().expiresAt;
        for (const CodexResetCredit& credit : due)
            first = std::min(first, *credit.expiresAt);
        m_plan.alerts.append(
            {DesktopAlert::Kind::creditExpiry, memoryKey({account.id, QStringLiteral("credit")}),
             account.displayName(), QString(), 0, first, 0, false, std::nullopt, due.size()});
    }

    AlertPlan finish()
    {
        // Keys of windows and credits still shown are kept until their period ends; the rest
        // are forgotten.
        for (auto it = m_old.cbegin(); it != m_old.cend(); ++it) {
            if (m_seen.contains(it.key()) && *it > m_now && !m_plan.memory.contains(it.key()))
                m_plan.memory.insert(it.key(), *it);
        }
        return std::move(m_plan);
    }

    // Keeps an old key whose window or credit is still present.
    void keepKnown(const QString& prefix)
    {
        for (auto it = m_old.cbegin(); it != m_old.cend(); ++it) {
            if (it.key().startsWith(prefix))
                m_seen.insert(it.key());
        }
    }

private:
    bool notified(const QString& key, double periodEnd) const
    {
        const auto known = m_plan.memory.constFind(key);
        if (known != m_plan.memory.cend() && isSamePeriod(*known, periodEnd))
            return true;
        const auto old = m_old.constFind(key);
        return old != m_old.cend() && isSamePeriod(*old, periodEnd);
    }

    void remember(const QString& key, double periodEnd) { m_plan.memory.insert(key, periodEnd); }

    const AlertSettings& m_settings;
    const AlertMemory& m_old;
    const double m_now;
    QSet<QString> m_seen;
    AlertPlan m_plan;
};

} // namespace

AlertPlan planAlerts(const CodexDashboardSnapshot& dashboard, const WindowForecast& forecast,
                     const AlertSettings& settings, const AlertMemory& memory, double now)
{
    Planner planner(settings, memory, now);
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (!account.limits)
            continue;
        if (account.limits->blocked)
            planner.planBlock(account, *account.limits->blocked);
        for (const CodexLimitWindow& window : account.limits->windows) {
            if (!window.resetsAt)
                continue;
            planner.keepKnown(memoryKey({QStringLiteral("window"), account.id, window.id}) +
                              kSeparator);
            planner.planWindow(account, window, forecast(account.id, window));
        }
        QList<CodexResetCredit> dueCredits;
        for (const CodexResetCredit& credit : account.limits->resetCredits) {
            if (!credit.expiresAt)
                continue;
            planner.keepKnown(
                memoryKey({QStringLiteral("credit"), account.id, creditIdentity(credit)}) +
                kSeparator);
            if (planner.creditDue(account, credit))
                dueCredits.append(credit);
        }
        planner.planCredits(account, dueCredits);
    }
    return planner.finish();
}
