#include "BlockText.h"

#include "LocalizedText.h"

QString blockText(const CodexAccountBlock& block, double now, const icu::Calendar& calendar,
                  const icu::Locale& locale)
{
    QString text = blockReasonText(block.reason);
    // An end already past says nothing true; the next read will tell.
    if (block.until && *block.until > now)
        text += QStringLiteral(" until ") + timeOfDayText(*block.until, now, calendar, locale);
    return text;
}
