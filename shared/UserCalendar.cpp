#include "UserCalendar.h"

#include <unicode/timezone.h>

icu::Locale currentLocale()
{
    return icu::Locale::getDefault();
}

std::unique_ptr<icu::Calendar> currentCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::detectHostTimeZone(), currentLocale(), status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                     icu::Locale::getRoot(), status));
    }
    return calendar;
}
