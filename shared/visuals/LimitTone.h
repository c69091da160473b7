#pragma once
// The colour of a remaining percentage: periwinkle above 25, amber from 10 to 25, coral below 10.

#include <QBrush>
#include <QColor>

struct LimitTone {
    QColor tone;    // for numbers, glows and dots
    QBrush barFill; // a left-to-right gradient in the filled shape's bounding box
};

LimitTone limitTone(qint64 remaining);
