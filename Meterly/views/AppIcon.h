#pragma once
// Meterly's own icon (data/icons/dev.meterly.Meterly.svg, compiled in).

#include <QIcon>
#include <QPixmap>

// The icon at `size` device-independent pixels for a screen of `devicePixelRatio`.
QPixmap appIconPixmap(int size, qreal devicePixelRatio);
// The icon at the sizes windows and launchers ask for.
QIcon appIcon();
