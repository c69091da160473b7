#include "UserCalendar.h"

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

} // namespace

icu::Locale currentLocale()
{
    return icu::Locale::getDefault();
}

icu::Locale timeLocale()
{
    return categoryLocale("LC_TIME");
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
