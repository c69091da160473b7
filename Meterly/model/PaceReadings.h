#pragma once
// The recent readings of every limit window's current period, per account, kept in Meterly's
// settings file so that the pace forecast survives a restart.

#include "shared/DashboardSnapshot.h"
#include "shared/PaceForecast.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cmath>
#include <optional>

// Two reset times this close belong to the same window period (the server's may drift a little).
inline constexpr double kSamePeriodSlackSeconds = 120;

inline bool isSamePeriod(double resetsAt, double otherResetsAt)
{
    return std::abs(resetsAt - otherResetsAt) < kSamePeriodSlackSeconds;
}

class PaceReadings {
public:
    static constexpr qsizetype kMostPerPeriod = 48;

    // Malformed stored data reads as no readings.
    static PaceReadings decode(const QByteArray& bytes);
    QByteArray encode() const;

    // Adds a reading at `now` for each window of the accounts that were just read (an account
    // whose read failed shows older limits; absent `readIds` means every account was read),
    // starts over when a window's period changed, and forgets what forgetGone() forgets.
    void record(const CodexDashboardSnapshot& dashboard, double now,
                const std::optional<QSet<QString>>& readIds = std::nullopt);
    // Drops the periods that ended and the accounts and windows the dashboard no longer has.
    void forgetGone(const CodexDashboardSnapshot& dashboard, double now);

    QList<UsageReading> readings(const QString& accountId, const CodexLimitWindow& window) const;
    // runsOutAt() over this window's readings.
    std::optional<double> forecast(const QString& accountId, const CodexLimitWindow& window,
                                   double now) const;

private:
    struct Period {
        double resetsAt = 0;
        QList<UsageReading> readings;
    };
    // Account id → window id → the window's current period.
    QHash<QString, QHash<QString, Period>> m_accounts;
};
