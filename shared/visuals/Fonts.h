#pragma once
// The brand text styles. Sizes are device-independent pixels (QFont::setPixelSize). The brand
// face "OpenAI Sans" is used when installed; otherwise a rounded family when fontconfig has one,
// else the system UI font, at the same size and weight.
//
// Digits: Qt 6.4 cannot switch on tabular figures; the fallback families draw digits of equal
// width already, so numbers that tick do not jitter.

#include <QFont>
#include <QStringList>

// Whether "OpenAI Sans" is installed; looked up once per process.
bool brandFontAvailable();

// The brand face at any size and weight (widget faces at 37, 28, 25, 22; the panel's 27).
QFont codexFont(int pixelSize, QFont::Weight weight);

const QFont& titleFont();   // 16, semibold
const QFont& bodyFont();    // 13, medium
const QFont& captionFont(); // 11, medium
const QFont& microFont();   // 9, semibold

// `font` with absolute letter spacing (points = device-independent pixels).
QFont tracked(QFont font, qreal spacing);

// The family the text styles use: the brand face when available, else the first rounded
// family among `installedFamilies`, else `systemFamily`.
QString chooseFontFamily(bool brandAvailable, const QStringList& installedFamilies,
                         const QString& systemFamily);
