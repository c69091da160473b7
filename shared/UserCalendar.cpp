#include "UserCalendar.h"

#include "Instant.h"

#include <QByteArray>
#include <QtGlobal>

#include <unicode/timezone.h>

namespace {

// The POSIX locale a category uses; ICU's default when it is unset or the plain C locale,
// which names no language.
icu::Locale categoryLocale(const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (value.isEmpty())
            continue;
        // "de_DE.UTF-8@euro": ICU wants neither the codeset nor the modifier.
        QByteArray id = value;
        for (const char end : {'.', '@'}) {
            if (const qsizetype at = id.indexOf(end); at >= 0)
                id.truncate(at);
        }
        if (id.isEmpty() || id == "C" || id == "POSIX")
            break;
        const icu::Locale locale(id.constData());
        if (!locale.isBogus())
            return locale;
        break;
    }
    return icu::Locale::getDefault();
}

// Meterly's sentences are English, so the words inside them are too: English with the
// locale's region keeps its conventions (the 24-hour clock, day before month, the first weekday)
// without putting "Fr." or "vor 4 Sek." into an English sentence.
icu::Locale englishIn(const icu::Locale& locale)
{
    return icu::Locale("en", locale.getCountry());
}

} // namespace

icu::Locale currentLocale()
{
    return englishIn(categoryLocale("LC_MESSAGES"));
}

icu::Locale timeLocale()
{
    return englishIn(categoryLocale("LC_TIME"));
}

icu::Locale numberLocale()
{
    return categoryLocale("LC_NUMERIC");
}

std::unique_ptr<icu::Calendar> currentCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::detectHostTimeZone(), timeLocale(), status));
    if (U_FAILURE(status) || !calendar) {
        status = U_ZERO_ERROR;
        calendar.reset(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(),
                                                     icu::Locale::getRoot(), status));
    }
    return calendar;
}

std::unique_ptr<icu::Calendar> calendarAt(const icu::Calendar& calendar, double instant)
{
    std::unique_ptr<icu::Calendar> copy(calendar.clone());
    UErrorCode status = U_ZERO_ERROR;
    copy->setTime(instantToUDate(instant), status);
    return U_SUCCESS(status) ? std::move(copy) : nullptr;
}

std::optional<double> timeOf(icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return instantFromUDate(date);
}

std::optional<double> startOfDay(const icu::Calendar& calendar, double instant)
{
    std::unique_ptr<icu::Calendar> day = calendarAt(calendar, instant);
    if (!day)
        return std::nullopt;
    day->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    day->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    day->set(UCAL_HOUR_OF_DAY, 0);
    day->set(UCAL_MINUTE, 0);
    day->set(UCAL_SECOND, 0);
    day->set(UCAL_MILLISECOND, 0);
    return timeOf(*day);
}

bool isSameDay(double a, double b, const icu::Calendar& calendar)
{
    const auto dayA = startOfDay(calendar, a);
    const auto dayB = startOfDay(calendar, b);
    return dayA && dayB && *dayA == *dayB;
}

bool isLaterDay(double instant, double reference, const icu::Calendar& calendar)
{
    const auto day = startOfDay(calendar, instant);
    const auto referenceDay = startOfDay(calendar, reference);
    return day && referenceDay && *day > *referenceDay;
}
