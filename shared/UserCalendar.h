#pragma once
// The user's current calendar and locale, read afresh on every call so that a change of time
// zone or locale shows on the next redraw.

#include <unicode/calendar.h>
#include <unicode/locid.h>

#include <memory>

std::unique_ptr<icu::Calendar> currentCalendar();
icu::Locale currentLocale();
