#pragma once
// Presents a composed widget to assistive technology as one element, its children left out, whose
// name is asked for each time a reader reads it, so live texts ("resets in 2 hr.") are current.

#include <QString>
#include <functional>

class QWidget;

void presentAsSpokenElement(QWidget* widget, std::function<QString()> spokenText);
