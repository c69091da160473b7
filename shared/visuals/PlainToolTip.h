#pragma once
// A tool tip shows rich text whenever Qt guesses the text is HTML; this one is always shown as
// the plain text it is, and a screen reader reads that text as the description.

#include <QString>

class QWidget;

void setPlainToolTip(QWidget* widget, const QString& text);
