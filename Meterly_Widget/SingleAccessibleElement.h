#pragma once
// Presents a composed widget to assistive technology as one element named `name`, its children
// left out, the way a reader should hear a ring or a one-line summary.

#include <QString>

class QWidget;

void presentAsOneAccessibleElement(QWidget* widget, const QString& name);
