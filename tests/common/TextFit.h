#pragma once
// Whether every text a view lays out fits the widget that shows it, measured from the laid-out
// text rectangles (not from pixels), so larger desktop text can be checked on any machine.

#include <QStringList>

class QWidget;

// One line per text under `root` (visible labels, buttons, pickers and fields) that its widget
// cuts off, or that reaches outside the window; empty when everything fits.
QStringList clippedTexts(const QWidget* root);
