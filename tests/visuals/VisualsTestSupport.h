#pragma once
// Shared fixtures of the visual tests: a settable clock, a US English / UTC user, and usage data
// around Wednesday 8 April 2026, 15:00 UTC (the week runs Sunday 5 to Saturday 11 April).

#include "DashboardSnapshot.h"
#include "Instant.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>
#include <ostream>
#include <unicode/locid.h>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

class FixedClock final : public Clock {
public:
    explicit FixedClock(double now)
        : m_now(now)
    {
    }
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now;
};

inline double utcInstant(int year, int month, int day, int hour = 12, int minute = 0)
{
    const QDateTime time(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
    return instantFromUnixSeconds(time.toSecsSinceEpoch());
}

inline const double kWednesdayAfternoon = utcInstant(2026, 4, 8, 15);

// The user of every visual test: en_US in UTC, restored afterwards.
class UsEnglishUtc {
public:
    UsEnglishUtc()
        : m_oldLocale(icu::Locale::getDefault())
        , m_oldTz(qgetenv("TZ"))
        , m_hadTz(qEnvironmentVariableIsSet("TZ"))
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        qputenv("TZ", "UTC");
    }
    ~UsEnglishUtc()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_oldLocale, status);
        if (m_hadTz)
            qputenv("TZ", m_oldTz);
        else
            qunsetenv("TZ");
    }

private:
    icu::Locale m_oldLocale;
    QByteArray m_oldTz;
    bool m_hadTz;
};

// Daily buckets keyed "2026-04-05" and so on, with an optional current streak.
inline CodexUsageSnapshot usageOf(const QList<CodexUsageDay>& buckets,
                                  std::optional<qint64> streak = std::nullopt)
{
    CodexUsageSnapshot usage;
    usage.fetchedAt = kWednesdayAfternoon;
    usage.dailyUsageBuckets = buckets;
    usage.summary.currentStreakDays = streak;
    return usage;
}
