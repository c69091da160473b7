#pragma once
// The monochrome symbols Meterly draws. The icon theme's symbolic icon is used where the theme has
// one that means the same, else the project's own drawing; either is painted in `tint`, at any
// size. Disabled mode paints at reduced opacity.

#include <QColor>
#include <QIcon>
#include <QString>

enum class Symbol {
    Terminal,       // the app: a terminal window with a prompt, filled
    Waveform,       // usage over time: an ECG trace
    ChevronLeft,    // previous
    ChevronRight,   // next
    Warning,        // a warning triangle, outlined
    WarningFilled,  // a warning triangle, filled
    Gauge,          // limits: a dial with its needle at half
    ClockArrow,     // reset credits: a clock with a circling arrow
    AccountWarning, // an account with a warning badge
    CirclingArrows, // sync
    Trash,          // remove
    Plus,           // add
};

QIcon symbolIcon(Symbol symbol, const QColor& tint);

// The freedesktop symbolic icon asked of the theme for `symbol`; empty where no standard icon
// means the same.
QString themeIconName(Symbol symbol);
