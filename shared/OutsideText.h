#pragma once
// Text that comes from outside Meterly (account names, e-mails, plans, window titles, server
// errors, folder paths), made fit to show literally. Explicit direction controls are dropped, so
// an override cannot show "evil" as "live" or reorder the text around it; control characters
// would be drawn as boxes, move a terminal's cursor or break a one-line label, so they become
// spaces.

#include <QString>

// Keeps line feeds, for labels that may wrap.
QString displayText(const QString& text);
// Also turns line breaks into spaces.
QString oneLineText(const QString& text);

// Longest texts kept from a server: what any view can show with room to spare, so that a
// megabyte-long name costs nothing anywhere.
inline constexpr qsizetype kMostNameLength = 256;
inline constexpr qsizetype kMostMessageLength = 32 * 1024;

// The text cut at a character boundary to at most `most` UTF-16 units, ending in "…" when cut.
QString boundedText(const QString& text, qsizetype most);
