/*
 * Hands out colours and a gradient as references to function-local statics. None depends on the
 * start-up order of other globals, and C++ lets only one thread build each. The references are
 * const, so a caller who needs a variant changes a copy.
 */
#include "Palette.h"

namespace Palette {

const QColor& indigo()
{
    static const QColor color = QColor::fromRgb(kIndigoRgb);
    return color;
}

const QColor& periwinkle()
{
    static const QColor color = QColor::fromRgb(kPeriwinkleRgb);
    return color;
}

const QColor& midnight()
{
    static const QColor color = QColor::fromRgb(kMidnightRgb);
    return color;
}

const QColor& deepNavy()
{
    static const QColor color = QColor::fromRgb(kDeepNavyRgb);
    return color;
}

const QColor& amber()
{
    static const QColor color = QColor::fromRgb(kAmberRgb);
    return color;
}

const QColor& coral()
{
    static const QColor color = QColor::fromRgb(kCoralRgb);
    return color;
}

const QColor& textPrimary()
{
    static const QColor color = QColor::fromRgbF(1, 1, 1, 0.96f);
    return color;
}

const QColor& textSecondary()
{
    static const QColor color = [] {
        // The integer constructor would take alpha as 0 to 255, so the fractional opacity is set
        // separately.
        QColor c(218, 226, 255);
        c.setAlphaF(0.72f);
        return c;
    }();
    return color;
}

const QColor& hairline()
{
    static const QColor color = QColor::fromRgbF(1, 1, 1, 0.12f);
    return color;
}

const QLinearGradient& accentGradient()
{
    static const QLinearGradient gradient = [] {
        QLinearGradient g(0, 0.5, 1, 0.5);
        g.setCoordinateMode(QGradient::ObjectBoundingMode);
        // Asking through the colour functions builds those two colours first if nothing has used
        // them yet.
        g.setStops({{0, periwinkle()}, {1, indigo()}});
        return g;
    }();
    return gradient;
}

} // namespace Palette
