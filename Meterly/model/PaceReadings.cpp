/*
 * Collects timed usage readings per account and limit window, from which the time a window runs
 * out is forecast. decode() and encode() carry them from and to JSON, record() appends after a
 * refresh and then prunes through forgetGone(), and forecast() hands what readings() finds to
 * runsOutAt(). Each list covers one period: once the reset time has moved by 120 seconds or more,
 * readings() returns nothing for the window until record() has started a new list.
 */
#include "PaceReadings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

PaceReadings PaceReadings::decode(const QByteArray& bytes)
{
    PaceReadings decoded;
    const QJsonObject accounts = QJsonDocument::fromJson(bytes).object();
    for (auto account = accounts.begin(); account != accounts.end(); ++account) {
        const QJsonObject windows = account.value().toObject();
        for (auto window = windows.begin(); window != windows.end(); ++window) {
            const QJsonObject stored = window.value().toObject();
            // A missing or non-numeric value becomes NaN and the window is skipped, since its
            // period cannot be told without a reset time.
            const double resetsAt = stored.value(QLatin1String("resetsAt")).toDouble(NAN);
            if (!std::isfinite(resetsAt))
                continue;
            Period period{resetsAt, {}};
            for (const QJsonValue& reading : stored.value(QLatin1String("readings")).toArray()) {
                const QJsonArray pair = reading.toArray();
                // at() past the end gives an undefined value, so an empty or non-array entry turns
                // into NaN and drops out below.
                const double at = pair.at(0).toDouble(NAN);
                if (pair.size() == 2 && std::isfinite(at) && pair.at(1).isDouble())
                    period.readings.append({at, pair.at(1).toInteger()});
            }
            if (!period.readings.isEmpty())
                decoded.m_accounts[account.key()].insert(window.key(), period);
        }
    }
    return decoded;
}

QByteArray PaceReadings::encode() const
{
    QJsonObject accounts;
    for (auto account = m_accounts.cbegin(); account != m_accounts.cend(); ++account) {
        QJsonObject windows;
        for (auto window = account->cbegin(); window != account->cend(); ++window) {
            QJsonArray readings;
            for (const UsageReading& reading : window->readings)
                readings.append(QJsonArray{reading.at, reading.usedPercent});
            windows.insert(window.key(), QJsonObject{{QStringLiteral("resetsAt"), window->resetsAt},
                                                     {QStringLiteral("readings"), readings}});
        }
        accounts.insert(account.key(), windows);
    }
    return QJsonDocument(accounts).toJson(QJsonDocument::Compact);
}

void PaceReadings::record(const CodexDashboardSnapshot& dashboard, double now,
                          const std::optional<QSet<QString>>& readIds)
{
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (!account.limits || account.errorMessage || (readIds && !readIds->contains(account.id)))
            continue;
        QHash<QString, Period>& windows = m_accounts[account.id];
        for (const CodexLimitWindow& window : account.limits->windows) {
            if (!window.resetsAt || !window.durationMinutes)
                continue;
            // A window seen for the first time gets resetsAt 0, which matches no present-day reset
            // time, so the check below fills it in. Within a period the first reset time stays:
            // with 10000 stored, 10090 continues the list and 10120 starts a new one.
            Period& period = windows[window.id];
            if (!isSamePeriod(period.resetsAt, *window.resetsAt))
                period = {*window.resetsAt, {}};
            period.readings.append({now, window.usedPercent});
            // The oldest readings go first: a 49th pushes out one, and a longer list from storage
            // is cut to 48 at once.
            if (period.readings.size() > kMostPerPeriod)
                period.readings.remove(0, period.readings.size() - kMostPerPeriod);
        }
    }
    // Also clears the empty entries that the lookups with operator[] above can leave behind.
    forgetGone(dashboard, now);
}

void PaceReadings::forgetGone(const CodexDashboardSnapshot& dashboard, double now)
{
    // The map is rebuilt from what the dashboard shows, so an account without limits at the moment
    // loses its readings too.
    QHash<QString, QHash<QString, Period>> kept;
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        const auto known = m_accounts.constFind(account.id);
        if (!account.limits || known == m_accounts.cend())
            continue;
        QHash<QString, Period> windows;
        for (const CodexLimitWindow& window : account.limits->windows) {
            const auto period = known->constFind(window.id);
            // A period whose reset time equals now has already ended.
            if (period != known->cend() && period->resetsAt > now)
                windows.insert(window.id, *period);
        }
        if (!windows.isEmpty())
            kept.insert(account.id, windows);
    }
    m_accounts = std::move(kept);
}

QList<UsageReading> PaceReadings::readings(const QString& accountId,
                                           const CodexLimitWindow& window) const
{
    const auto account = m_accounts.constFind(accountId);
    if (account == m_accounts.cend() || !window.resetsAt)
        return {};
    const auto period = account->constFind(window.id);
    // Usage starts afresh with a new period, so readings from the one before would distort the
    // forecast.
    if (period == account->cend() || !isSamePeriod(period->resetsAt, *window.resetsAt))
        return {};
    return period->readings;
}

std::optional<double> PaceReadings::forecast(const QString& accountId,
                                             const CodexLimitWindow& window, double now) const
{
    return runsOutAt(window, readings(accountId, window), now);
}
