#pragma once
// The widget's larger faces, built like the text styles of the shared vocabulary: the brand face
// when installed, else the rounded fallback, at the same size and weight.

#include <QFont>

const QFont& displayFont();      // 28, semibold: the single-account ring's percentage
const QFont& smallPercentFont(); // 37, semibold: the small widget's percentage
const QFont& cardPercentFont();  // 25, semibold: the compact card's percentage
const QFont& compactRingFont();  // 22, semibold: a compact ring's percentage
