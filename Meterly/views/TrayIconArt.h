#pragma once
// The tray icon's pixmaps, each size drawn for itself so it stays crisp. Built from pixmaps only,
// the icon carries no theme name, so a StatusNotifierItem sends no IconName a theme lacks.
//
// The glyph: the terminal symbol at 16 to 64 px. The gauge: the lowest remaining percentage on a
// midnight disc, its track pale, so that it holds on light and dark panels alike: a ring in its
// `limitTone` colour, and inside it the number from 22 px up; at 16 px the remaining share as a
// filled segment, or a coral dot when the share is critical (below 10 %, a blocked account too).

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace TrayIconArt {

inline const QList<int> kGlyphSizes{16, 22, 24, 32, 48, 64};
inline const QList<int> kGaugeSizes{16, 22, 24, 32, 48};
// From this size on the gauge shows the number.
constexpr int kNumberSize = 22;

QIcon glyph();
QIcon gauge(qint64 remaining);
QPixmap gaugePixmap(int size, qint64 remaining);

} // namespace TrayIconArt
