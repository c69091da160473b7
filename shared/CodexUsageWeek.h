#pragma once
// Seven-day views of daily token usage. Every operation takes the calendar (its first weekday
// and time zone define the weeks) and the current time; nothing here reads the clock.

#include "DashboardSnapshot.h"

#include <QList>
#include <QString>

#include <optional>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
class Locale;
U_NAMESPACE_END

struct CodexUsageWeek {
    struct Day {
        double date = 0;
        qint64 tokens = 0;
        bool operator==(const Day&) const = default;
    };

    qint64 offset = 0;
    double startDate = 0;
    double endDate = 0;
    QList<Day> days;
    std::optional<qint64> currentStreakDays;
    bool isCurrentWeek = false;
    qint64 todayTokens = 0;
    qint64 totalTokens = 0;
    qint64 peakTokens = 0;

    bool operator==(const CodexUsageWeek&) const = default;
};

// "2024-03-05" for an instant, in a Gregorian calendar of the given calendar's time zone.
QString dayKey(double instant, const icu::Calendar& calendar);
// Noon of the day a key names; lenient, so 2024-13-01 rolls into the next year.
std::optional<double> parseDayKey(const QString& key, const icu::Calendar& calendar);

std::optional<CodexUsageWeek> usageWeek(const CodexUsageSnapshot& usage, qint64 offset,
                                        const icu::Calendar& calendar, double now);
std::optional<CodexUsageWeek> usageWeek(const CodexDashboardSnapshot& dashboard, qint64 offset,
                                        const icu::Calendar& calendar, double now);

qint64 oldestWeekOffset(const CodexUsageSnapshot& usage, const icu::Calendar& calendar, double now);
std::optional<qint64> oldestWeekOffset(const CodexAccountSnapshot& account,
                                       const icu::Calendar& calendar, double now);
qint64 oldestWeekOffset(const CodexDashboardSnapshot& dashboard, const icu::Calendar& calendar,
                        double now);

// The larger of the dashboard's oldest week offset and min(offset, 0).
qint64 clampWeekOffset(const CodexDashboardSnapshot& dashboard, qint64 offset,
                       const icu::Calendar& calendar, double now);

// "MAR 4–10" or "FEB 26–MAR 3", upper-cased in the locale.
QString rangeLabel(const CodexUsageWeek& week, const icu::Locale& locale,
                   const icu::Calendar& calendar);
