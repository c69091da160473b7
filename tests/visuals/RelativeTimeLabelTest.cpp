/*
 * Checks when a relative time label renews its text. A live label ticks while it is shown, stops
 * when its parent is hidden and catches up on the next show; a fixed label keeps its first text.
 */
#include "visuals/RelativeTimeLabel.h"

#include "VisualsTestSupport.h"

#include <gtest/gtest.h>

namespace {

class VisualsRelativeTimeLabel : public ::testing::Test {
protected:
    UsEnglishUtc user;
    FixedClock clock{kWednesdayAfternoon};
};

TEST_F(VisualsRelativeTimeLabel, LiveLabelTicksOnlyWhileShown)
{
    QWidget panel;
    auto& label = *new RelativeTimeLabel("SYNCED ", clock.now() - 59, clock,
                                         RelativeTimeLabel::Updates::Live, &panel);
    EXPECT_EQ(label.text(), "SYNCED 59 sec. ago");
    EXPECT_FALSE(label.isTicking());

    panel.show();
    EXPECT_TRUE(label.isTicking());
    clock.advance(0.5);
    EXPECT_TRUE(waitUntil([&] { return label.text() == "SYNCED 1 min. ago"; }));
    EXPECT_TRUE(label.isTicking());

    panel.hide();
    EXPECT_FALSE(label.isTicking());
    // The moment is now 119.5 seconds old, which rounds to 2 minutes. The text must be right as
    // soon as the panel shows, without waiting for a tick.
    clock.advance(60);
    panel.show();
    EXPECT_EQ(label.text(), "SYNCED 2 min. ago");
}

TEST_F(VisualsRelativeTimeLabel, FixedLabelKeepsItsMoment)
{
    // 8,280 seconds are 2.3 hours. After the advance 1.3 hours are left, so a renewed text would
    // differ.
    RelativeTimeLabel label("RESET ", clock.now() + 8280, clock, RelativeTimeLabel::Updates::Fixed);
    label.show();
    clock.advance(3600);
    label.hide();
    label.show();
    EXPECT_EQ(label.text(), "RESET in 2 hr.");
    EXPECT_FALSE(label.isTicking());
}

} // namespace
