#pragma once
// Text that comes from outside Meterly (account names, e-mails, plans, window titles, server
// errors, folder paths), made fit to show literally. Explicit direction controls are dropped, so
// an override cannot show "evil" as "live" or reorder the text around it; control characters
// would be drawn as boxes or break a one-line label, so they become spaces.

#include <QString>

class QWidget;

// Keeps line feeds, for labels that may wrap.
QString displayText(const QString& text);
// Also turns line breaks into spaces.
QString oneLineText(const QString& text);

// A tool tip shows rich text whenever Qt guesses the text is HTML; this one is always shown as
// the plain text it is.
void setPlainToolTip(QWidget* widget, const QString& text);
