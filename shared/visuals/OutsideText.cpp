/*
 * Passes text through one character filter that drops direction controls and turns other control
 * characters into spaces; callers choose whether line breaks survive. The tool tip helper then
 * converts the result to HTML, so markup in it shows as typed.
 */
#include "OutsideText.h"

#include <QTextDocument>
#include <QWidget>

namespace {

bool isDirectionControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString cleaned(const QString& text, bool keepLineFeeds)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (isDirectionControl(c.unicode()))
            continue;
        // Tested before the category, because a line feed is itself a control character and would
        // become a space.
        const bool lineBreak =
            c == QLatin1Char('\n') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        if (lineBreak && keepLineFeeds)
            result.append(QLatin1Char('\n'));
        else if (lineBreak || c.category() == QChar::Other_Control)
            result.append(QLatin1Char(' '));
        else
            result.append(c);
    }
    return result;
}

} // namespace

QString displayText(const QString& text)
{
    return cleaned(text, true);
}

QString oneLineText(const QString& text)
{
    return cleaned(text, false);
}

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(Qt::convertFromPlainText(displayText(text), Qt::WhiteSpaceNormal));
}
