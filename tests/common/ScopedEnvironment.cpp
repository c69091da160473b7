/*
 * Saves process-wide settings on construction and puts them back on destruction, so nested objects
 * must end in reverse order.
 */
#include "ScopedEnvironment.h"

ScopedEnvironment::ScopedEnvironment(const char* name, const std::optional<QByteArray>& value)
    : m_name(name)
{
    // Keeps an unset variable apart from an empty one, so each is restored as it was.
    if (qEnvironmentVariableIsSet(name))
        m_old = qgetenv(name);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_old)
        qputenv(m_name, *m_old);
    else
        qunsetenv(m_name);
}

UsEnglishUtc::UsEnglishUtc()
    : m_oldLocale(icu::Locale::getDefault())
{
    // ICU calls do nothing when handed a failed status.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
}

UsEnglishUtc::~UsEnglishUtc()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(m_oldLocale, status);
}
