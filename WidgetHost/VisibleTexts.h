#pragma once
// The texts a view shows, in reading order: what scripts and tests read instead of pixels.

#include <QStringList>

class QWidget;

// Visible label texts under `root`, walking each layout in its order, then any child outside a
// layout in creation order.
QStringList visibleTexts(const QWidget* root);
