/*
 * Checks the usage pulse widget on its own: the two metrics it shows for a week, the room it takes
 * in a layout, the chart its style flags select and when a change of week animates. Each test
 * feeds it daily buckets, a week offset and a fixed clock, then reads its child labels, chart or
 * animation. Offset 0 means the week of the clock's day and -1 the week before.
 */
#include "visuals/CodexUsagePulse.h"

#include "TestChildren.h"
#include "VisualsTestSupport.h"
#include "visuals/UsageBarChart.h"

#include <QLabel>
#include <QProxyStyle>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

// Returns label, value, label, value, first metric first. A label that is not found becomes an
// empty string, so the list keeps four entries and the comparison shows which one is missing.
QStringList metricTexts(const CodexUsagePulse& pulse)
{
    QStringList texts;
    for (const char* metric : {"firstMetric", "secondMetric"}) {
        const auto* widget = child<QWidget>(&pulse, metric);
        const auto* label = child<QLabel>(widget, "metricLabel");
        const auto* value = child<QLabel>(widget, "metricValue");
        texts << (label ? label->text() : QString()) << (value ? value->text() : QString());
    }
    return texts;
}

// The clock's day is 8 April, so today's 12,345 tokens are shown as "12K TOKENS".
const QList<CodexUsageDay> kThisWeek{
    {"2026-04-05", 1'000}, {"2026-04-06", 4'000}, {"2026-04-08", 12'345}};

class VisualsUsagePulse : public ::testing::Test {
protected:
    UsEnglishUtc user;
    FixedClock clock{kWednesdayAfternoon};
};

TEST_F(VisualsUsagePulse, CurrentWeekShowsTodayAndStreak)
{
    // An unknown streak shows a dash, which is not the same as a streak of zero; only 1 takes the
    // singular.
    const QList<std::pair<std::optional<qint64>, QString>> streaks{
        {std::nullopt, "\u2014"}, {1, "1 DAY"}, {0, "0 DAYS"}, {12, "12 DAYS"}};
    for (const auto& [streak, text] : streaks) {
        const CodexUsagePulse pulse(usageOf(kThisWeek, streak), 0, {}, clock);
        EXPECT_EQ(metricTexts(pulse), QStringList({"TODAY", "12K TOKENS", "STREAK", text}));
    }
}

TEST_F(VisualsUsagePulse, OtherWeeksShowTotalAndPeak)
{
    // The total is 2,501,250 and the peak 2,500,000; both are shortened to 2.5M.
    const QList<CodexUsageDay> lastWeek{{"2026-03-30", 2'500'000}, {"2026-04-02", 1'250}};
    const CodexUsagePulse busy(usageOf(lastWeek, 4), -1, {}, clock);
    EXPECT_EQ(metricTexts(busy),
              QStringList({"WEEK TOTAL", "2.5M TOKENS", "PEAK DAY", "2.5M TOKENS"}));

    // The buckets all belong to the current week, so the week before has nothing to add up and
    // shows zeros rather than hiding.
    const CodexUsagePulse idle(usageOf(kThisWeek, 4), -1, {}, clock);
    EXPECT_EQ(metricTexts(idle), QStringList({"WEEK TOTAL", "0 TOKENS", "PEAK DAY", "0 TOKENS"}));
}

TEST_F(VisualsUsagePulse, WithoutAWeekItTakesNoSpace)
{
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setSpacing(10);
    auto* above = new QWidget;
    above->setFixedHeight(40);
    layout->addWidget(above);
    auto* pulse = new CodexUsagePulse(usageOf({}), 0, {}, clock);
    layout->addWidget(pulse);
    column.show();

    EXPECT_TRUE(pulse->isHidden());
    // A layout skips hidden widgets along with their spacing, so this is the height of the other
    // widget alone.
    const int withoutPulse = layout->sizeHint().height();
    pulse->setUsage(usageOf(kThisWeek), 0);
    EXPECT_TRUE(pulse->isVisible());
    // The growth must exceed the 10 points of spacing, which proves the pulse itself has height.
    EXPECT_GT(layout->sizeHint().height(), withoutPulse + 10);
    pulse->setUsage(usageOf({}), 0);
    EXPECT_TRUE(pulse->isHidden());
    EXPECT_EQ(layout->sizeHint().height(), withoutPulse);
}

TEST_F(VisualsUsagePulse, ChartFollowsTheLayoutVariant)
{
    // The first flag turns the chart on and the third puts it beside the metrics, where it is 25
    // high instead of 34. With the first flag off no chart is created at all.
    const CodexUsagePulse plain(usageOf(kThisWeek), 0, {true, false, false}, clock);
    const CodexUsagePulse sideBySide(usageOf(kThisWeek), 0, {true, false, true}, clock);
    const auto* plainChart = child<UsageBarChart>(&plain);
    const auto* sideBySideChart = child<UsageBarChart>(&sideBySide);
    ASSERT_TRUE(plainChart && sideBySideChart);
    EXPECT_EQ(plainChart->height(), 34);
    EXPECT_EQ(sideBySideChart->height(), 25);
    const CodexUsagePulse summaryOnly(usageOf(kThisWeek), 0, {false, true, false}, clock);
    EXPECT_EQ(summaryOnly.findChild<UsageBarChart*>(), nullptr);
}

// A style whose animations last no time, as KDE's "instant" animation speed.
class InstantStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // Only the animation duration is overridden; other hints still come from the base style.
        if (hint == SH_Widget_Animation_Duration)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST_F(VisualsUsagePulse, NewWeekAnimatesUnlessMotionIsReduced)
{
    // 31 March falls in the week before the clock's and 7 April in the clock's own, so offsets 0
    // and -1 both have data.
    const QList<CodexUsageDay> twoWeeks{{"2026-03-31", 9'000}, {"2026-04-07", 3'000}};
    for (const bool reduced : {false, true}) {
        // Declared before the pulse so that it outlives it: setStyle() does not take ownership.
        InstantStyle instant;
        CodexUsagePulse pulse(usageOf(twoWeeks), 0, {}, clock);
        if (reduced)
            pulse.setStyle(&instant);
        pulse.resize(320, pulse.sizeHint().height());
        pulse.show();
        auto* spring = child<QVariantAnimation>(child<UsageBarChart>(&pulse));
        ASSERT_TRUE(spring);

        pulse.setUsage(usageOf(twoWeeks), -1);
        EXPECT_EQ(spring->state() == QAbstractAnimation::Running, !reduced) << reduced;
        // The text already shows the new week's 9,000 tokens, whether or not the bars are still
        // moving.
        EXPECT_EQ(metricTexts(pulse)[1], "9K TOKENS");

        // Stopped by hand so that a running state after the next call could come only from that
        // call.
        spring->stop();
        pulse.setUsage(usageOf(twoWeeks, 2), -1); // new data for the same week

        EXPECT_NE(spring->state(), QAbstractAnimation::Running);
    }
}

} // namespace
