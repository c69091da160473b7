/*
 * Maps a percentage to one of three colour and brush pairs, which are built on the first call and
 * returned as copies.
 */
#include "LimitTone.h"

#include "Painting.h"
#include "Palette.h"

namespace {

LimitTone fadingIn(const QColor& tone)
{
    return {tone,
            unitLinearGradient({0, 0.5}, {1, 0.5}, {{0, withOpacity(tone, 0.72)}, {1, tone}})};
}

} // namespace

LimitTone limitTone(qint64 remaining)
{
    static const LimitTone healthy{Palette::periwinkle(), Palette::accentGradient()};
    static const LimitTone low = fadingIn(Palette::amber());
    static const LimitTone critical = fadingIn(Palette::coral());
    // Thus 26 is healthy, 25 and 10 are low, and 9 is critical, as are negative values.
    if (remaining > 25)
        return healthy;
    if (remaining >= 10)
        return low;
    return critical;
}
