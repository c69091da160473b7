#pragma once
// The opaque brand colours as 0xRRGGBB, for text that names them without loading QtGui.

#include <QtGlobal>

namespace Palette {

inline constexpr quint32 kIndigoRgb = 0x6876F2;
inline constexpr quint32 kPeriwinkleRgb = 0xAEBEFF;
inline constexpr quint32 kMidnightRgb = 0x070B23;
inline constexpr quint32 kDeepNavyRgb = 0x131B46;
inline constexpr quint32 kAmberRgb = 0xFFB570;
inline constexpr quint32 kCoralRgb = 0xFF5B6F;

} // namespace Palette
