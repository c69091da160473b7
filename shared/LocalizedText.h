#pragma once
// Numbers, dates and relative times as the user's locale writes them (ICU). Callers normally
// pass the locales and *currentCalendar() from UserCalendar.h; the calendar gives the time zone
// and the calendar system.

#include "shared/UserCalendar.h"

#include <QString>

// "0", "999", "1.2K", "12K", "2.5M", "1,235B": K, M or B with at most one fraction digit below
// 10 (half-even); negative counts read 0.
QString formatTokenCount(qint64 count, const icu::Locale& locale = numberLocale());

// "12,345"
QString integerText(qint64 value, const icu::Locale& locale = numberLocale());

// "1 CREDIT", "2 CREDITS": the count and `one` or `other` as English's plural rules choose, for
// texts written in English.
QString countedText(qint64 count, const QString& one, const QString& other);

// "in 2 hr.", "3 min. ago", "in 9 days", "now": one unit, the largest that rounds to at least 1
// (seconds, minutes, hours, days), rounded to the nearest whole unit as people read it.
QString relativeTimeText(double instant, double now, const icu::Locale& locale = currentLocale());
// How long relativeTimeText(instant, now) keeps reading the same (0 means it changes right now).
double secondsUntilRelativeTimeChanges(double instant, double now);

// "Apr 6, 2026"
QString abbreviatedDateText(double instant, const icu::Calendar& calendar,
                            const icu::Locale& locale = timeLocale());
// "Monday, April 6, 2026"
QString completeDateText(double instant, const icu::Calendar& calendar,
                         const icu::Locale& locale = timeLocale());
// "Monday, April 6, 2026 at 3:04 PM"
QString completeDateTimeText(double instant, const icu::Calendar& calendar,
                             const icu::Locale& locale = timeLocale());
// "3:40 PM" (the locale's short time), or "Thu 3:40 PM" when the instant is on another day than
// `now`.
QString timeOfDayText(double instant, double now, const icu::Calendar& calendar,
                      const icu::Locale& locale = timeLocale());
// "Jun 3" (the locale's pattern for the skeleton "MMMd")
QString shortMonthDayText(double instant, const icu::Calendar& calendar,
                          const icu::Locale& locale = timeLocale());
