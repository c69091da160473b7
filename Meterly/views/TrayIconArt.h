#pragma once
// The tray icon's pixmaps, each size drawn for itself so it stays crisp. Built from pixmaps only,
// the icon carries no theme name, so a StatusNotifierItem sends no IconName a theme lacks.
//
// The glyph: the terminal symbol at 16 to 64 px. The gauge: the lowest remaining percentage as a
// ring in its `limitTone` colour around the symbol, with the number instead of the symbol from
// 32 px up.

#include <QIcon>
#include <QList>
#include <QPixmap>

namespace TrayIconArt {

inline const QList<int> kGlyphSizes{16, 22, 24, 32, 48, 64};
inline const QList<int> kGaugeSizes{16, 22, 24, 32, 48};
// From this size on the gauge shows the number.
constexpr int kNumberSize = 32;

QIcon glyph();
QIcon gauge(qint64 remaining);
QPixmap gaugePixmap(int size, qint64 remaining);

} // namespace TrayIconArt
