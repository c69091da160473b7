#pragma once
// The brand colours. Each value is built once per process, on first use.

#include <QColor>
#include <QLinearGradient>

namespace Palette {

// The opaque brand colours as 0xRRGGBB, for text that names them without loading QtGui.
inline constexpr QRgb kIndigoRgb = 0x6876F2;
inline constexpr QRgb kPeriwinkleRgb = 0xAEBEFF;
inline constexpr QRgb kMidnightRgb = 0x070B23;
inline constexpr QRgb kDeepNavyRgb = 0x131B46;
inline constexpr QRgb kAmberRgb = 0xFFB570;
inline constexpr QRgb kCoralRgb = 0xFF5B6F;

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
