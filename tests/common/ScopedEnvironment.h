#pragma once
// Environment a test changes for its own life only.

#include <QByteArray>
#include <optional>
#include <unicode/locid.h>

// Sets (or, given nothing, unsets) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<QByteArray>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// An en_US user in UTC, for texts and weeks that do not depend on the machine.
class UsEnglishUtc {
public:
    UsEnglishUtc();
    ~UsEnglishUtc();
    UsEnglishUtc(const UsEnglishUtc&) = delete;
    UsEnglishUtc& operator=(const UsEnglishUtc&) = delete;

private:
    icu::Locale m_oldLocale;
    ScopedEnvironment m_tz{"TZ", QByteArrayLiteral("UTC")};
    // Dates and numbers follow the locale categories before ICU's default.
    ScopedEnvironment m_formats{"LC_ALL", QByteArrayLiteral("en_US.UTF-8")};
};
