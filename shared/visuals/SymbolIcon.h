#pragma once
// Monochrome symbols by their system names: "terminal.fill", "waveform.path.ecg",
// "chevron.left", "chevron.right", "exclamationmark.triangle", "exclamationmark.triangle.fill",
// "gauge.with.dots.needle.50percent", "clock.arrow.circlepath",
// "person.crop.circle.badge.exclamationmark", "arrow.triangle.2.circlepath", "trash", "plus".
//
// The icon theme's symbolic icon is used where the theme has one, else the project's own
// drawing; either is painted in `tint`, at any size. Disabled mode paints at reduced opacity.
// An unknown name gives a null icon.

#include <QColor>
#include <QIcon>
#include <QString>

QIcon symbolIcon(const QString& systemName, const QColor& tint);
