#pragma once
// The user's current calendar and locales, read afresh on every call so that a change of time
// zone or locale shows on the next redraw.

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <memory>
#include <optional>

// The calendar of timeLocale() in the host's time zone.
std::unique_ptr<icu::Calendar> currentCalendar();
// Relative times ("4 sec. ago"): English, in the region of LC_ALL, else LC_MESSAGES, else LANG.
icu::Locale currentLocale();
// Dates, times and the first weekday: English words with the conventions of the region of
// LC_ALL, else LC_TIME, else LANG, as the desktop's "Formats" setting writes them.
icu::Locale timeLocale();
// Numbers: LC_ALL, else LC_NUMERIC, else LANG.
icu::Locale numberLocale();

// A copy of the calendar set to the instant; null when ICU refuses it.
std::unique_ptr<icu::Calendar> calendarAt(const icu::Calendar& calendar, double instant);
// The calendar's time as an instant; absent when ICU refuses it.
std::optional<double> timeOf(icu::Calendar& calendar);
// The first moment of the instant's day: where clocks skip midnight, the moment they jump; where
// midnight repeats, the first one.
std::optional<double> startOfDay(const icu::Calendar& calendar, double instant);

// True when both instants fall on the same day of the calendar.
bool isSameDay(double a, double b, const icu::Calendar& calendar);
// True when `instant` lies on a later calendar day than `reference`.
bool isLaterDay(double instant, double reference, const icu::Calendar& calendar);
