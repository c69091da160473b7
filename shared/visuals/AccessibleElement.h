#pragma once
// Presents a composed widget to assistive technology as one element, its children left out: a
// ring, a limit metric or a one-line summary is heard as one sentence. A name given as a function
// is asked for each time a reader reads it, so live texts ("resets in 2 hr.") are current.

#include <QString>
#include <functional>

class QWidget;

void presentAsOneAccessibleElement(QWidget* widget, std::function<QString()> name);
void presentAsOneAccessibleElement(QWidget* widget, const QString& name);
