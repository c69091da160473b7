#pragma once
// ICU strings as Qt strings.

#include <QString>

#include <unicode/unistr.h>

inline QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
