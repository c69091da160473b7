/*
 * Checks the colour and the bar fill chosen for a remaining amount. The first test takes values on
 * both sides of each change of tone: 26 and 25, then 10 and 9. The second takes the fill apart,
 * which is the accent gradient at 26 and a fade in the tone itself at 25 and 9.
 */
#include "visuals/LimitTone.h"

#include "visuals/Palette.h"

#include <QLinearGradient>
#include <gtest/gtest.h>

namespace {

struct ToneCase {
    qint64 remaining;
    QColor tone;
};

TEST(VisualsLimitTone, BoundariesPickTheTone)
{
    const QList<ToneCase> cases{
        {100, Palette::periwinkle()}, {26, Palette::periwinkle()}, {25, Palette::amber()},
        {10, Palette::amber()},       {9, Palette::coral()},       {0, Palette::coral()},
        {-3, Palette::coral()},
    };
    for (const ToneCase& c : cases)
        EXPECT_EQ(limitTone(c.remaining).tone, c.tone) << "remaining " << c.remaining;
}

TEST(VisualsLimitTone, BarFillFadesInTheToneOrUsesTheAccent)
{
    EXPECT_EQ(*limitTone(26).barFill.gradient(), Palette::accentGradient());

    for (const auto& [remaining, tone] : {std::pair(25, Palette::amber()), {9, Palette::coral()}}) {
        const QGradient* fill = limitTone(remaining).barFill.gradient();
        ASSERT_NE(fill, nullptr);
        ASSERT_EQ(fill->type(), QGradient::LinearGradient);
        const auto* linear = static_cast<const QLinearGradient*>(fill);
        // In this mode 0 to 1 spans the filled shape, so the fade runs from left to right whatever
        // the bar's width.
        EXPECT_EQ(linear->coordinateMode(), QGradient::ObjectBoundingMode);
        EXPECT_EQ(linear->start(), QPointF(0, 0.5));
        EXPECT_EQ(linear->finalStop(), QPointF(1, 0.5));
        QColor faded = tone;
        faded.setAlphaF(0.72f);
        EXPECT_EQ(fill->stops(), QGradientStops({{0, faded}, {1, tone}}));
    }
}

} // namespace
