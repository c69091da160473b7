#include "Palette.h"

namespace Palette {

const QColor& indigo()
{
    static const QColor color(104, 118, 242);
    return color;
}

const QColor& periwinkle()
{
    static const QColor color(174, 190, 255);
    return color;
}

const QColor& midnight()
{
    static const QColor color(7, 11, 35);
    return color;
}

const QColor& deepNavy()
{
    static const QColor color(19, 27, 70);
    return color;
}

const QColor& amber()
{
    static const QColor color(255, 181, 112);
    return color;
}

const QColor& coral()
{
    static const QColor color(255, 91, 111);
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
        g.setStops({{0, periwinkle()}, {1, indigo()}});
        return g;
    }();
    return gradient;
}

} // namespace Palette
