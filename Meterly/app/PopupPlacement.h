#pragma once
// Where the panel opens beside the tray icon (or beside the cursor, where the tray does not say
// where its icon is).

#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner for a popup of `size` next to `anchor`: below it when the anchor sits in the
// upper half of `available` (a top panel), above it otherwise, centred on it horizontally, and
// always inside `available`.
QPoint popupPosition(const QSize& size, const QRect& anchor, const QRect& available);
