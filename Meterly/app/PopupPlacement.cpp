/*
 * Picks the side of the anchor from the screen half it lies in, then clamps each axis to the
 * available area.
 */
#include "PopupPlacement.h"

#include <algorithm>

namespace {

constexpr int kGap = 4;

int clampedStart(int wanted, int length, int first, int last)
{
    // A popup larger than the screen starts at the screen's first pixel.
    return std::max(first, std::min(wanted, last - length + 1));
}

} // namespace

QPoint popupPosition(const QSize& size, const QRect& anchor, const QRect& available)
{
    const bool below = anchor.center().y() < available.center().y();
    // An anchor 24 pixels high at y 0 has bottom() 23, so the popup starts at 28.
    const int y = below ? anchor.bottom() + 1 + kGap : anchor.top() - kGap - size.height();
    const int x = anchor.center().x() - size.width() / 2;
    return {clampedStart(x, size.width(), available.left(), available.right()),
            clampedStart(y, size.height(), available.top(), available.bottom())};
}
