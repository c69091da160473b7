/*
 * Cleans text for display and cuts it to a length. displayText and oneLineText share one pass over
 * the UTF-16 units and differ only in what a line break becomes; boundedText stands apart and
 * cleans nothing.
 */
#include "OutsideText.h"

#include <QTextBoundaryFinder>

#include <algorithm>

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
        // A line feed is a control character too, so line breaks are sorted out before the
        // category test, which would make them spaces.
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

QString boundedText(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text;
    // Only the part that is kept is searched, so a huge text costs no more than a short one.
    const QString head = text.left(most);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, head);
    // One unit is held back for the ellipsis: with most = 5, "abcdefg" becomes "abcd…". When that
    // position falls inside a character, the cut moves back to its start.
    graphemes.setPosition(most - 1);
    const qsizetype cut = graphemes.isAtBoundary() ? most - 1 : graphemes.toPreviousBoundary();
    return head.left(std::max<qsizetype>(cut, 0)) + QChar(0x2026);
}
