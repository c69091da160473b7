#pragma once
// The brand colours. Each value is built once per process, on first use.

#include "shared/BrandRgb.h"

#include <QColor>
#include <QLinearGradient>

namespace Palette {

const QColor& indigo();
const QColor& periwinkle();
const QColor& midnight();
const QColor& deepNavy();
const QColor& amber();
const QColor& coral();
const QColor& textPrimary();   // white, opacity 0.96
const QColor& textSecondary(); // #DAE2FF, opacity 0.72
const QColor& hairline();      // white, opacity 0.12

// Periwinkle at the left edge's centre to indigo at the right edge's centre, in the bounding
// box of whatever it fills (QGradient::ObjectBoundingMode).
const QLinearGradient& accentGradient();

} // namespace Palette
