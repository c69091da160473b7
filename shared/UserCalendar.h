#pragma once
// The user's current calendar and locales, read afresh on every call so that a change of time
// zone or locale shows on the next redraw.

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <memory>

// The calendar of timeLocale() in the host's time zone.
std::unique_ptr<icu::Calendar> currentCalendar();
// The language of texts: ICU's default, which follows LC_ALL, LC_MESSAGES and LANG.
icu::Locale currentLocale();
// Dates, times, month names and the first weekday: LC_ALL, else LC_TIME, else LANG, as the
// desktop's "Formats" setting writes them.
icu::Locale timeLocale();
// Numbers: LC_ALL, else LC_NUMERIC, else LANG.
icu::Locale numberLocale();
