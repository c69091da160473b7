/*
 * Checks the geometry, colouring and accessibility of the seven bars of a usage week. The fixture
 * turns a list of daily token counts into a week and lays out a chart for it at a chosen width,
 * without showing it. The clock stands on a Wednesday, which decides which bar is today and which
 * are still to come.
 */
#include "visuals/UsageBarChart.h"

#include "VisualsTestSupport.h"
#include "shared/UserCalendar.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {

using Kind = UsageBar::Kind;

class VisualsUsageBarChart : public ::testing::Test {
protected:
    // The week at `offset` of daily buckets from `first` on.
    CodexUsageWeek week(QDate first, const QList<qint64>& tokens, qint64 offset)
    {
        QList<CodexUsageDay> buckets;
        for (int i = 0; i < tokens.size(); ++i)
            buckets.append({first.addDays(i).toString("yyyy-MM-dd"), tokens[i]});
        // The result is dereferenced unchecked, so callers must pass buckets and an offset for
        // which a week exists.
        return *usageWeek(usageOf(buckets), offset, *currentCalendar(), clock.now());
    }

    std::unique_ptr<UsageBarChart> chart(const CodexUsageWeek& shown, bool compact, int width)
    {
        auto made = std::make_unique<UsageBarChart>(shown, compact, *currentCalendar(), clock);
        // Bar heights depend on the widget's height, so it is set to the size hint and only the
        // width varies between tests.
        made->resize(width, made->sizeHint().height());
        return made;
    }

    UsEnglishUtc user;
    FixedClock clock{kWednesdayAfternoon};
};

TEST_F(VisualsUsageBarChart, PastWeekOfZerosShowsStubsWithoutHighlight)
{
    // The chart is destroyed at the end of this statement; the bars are kept as a copy.
    const auto bars =
        chart(week(QDate(2026, 3, 29), {0, 0, 0, 0, 0, 0, 0}, -1), false, 300)->bars();
    ASSERT_EQ(bars.size(), 7);
    for (const UsageBar& bar : bars) {
        EXPECT_DOUBLE_EQ(bar.rect.height(), 3);
        // Stubs stand on the same baseline as full bars, at 34.
        EXPECT_DOUBLE_EQ(bar.rect.bottom(), 34);
        EXPECT_EQ(bar.kind, Kind::Plain);
    }
}

TEST_F(VisualsUsageBarChart, TiedPeaksOfAPastWeekAreBothHighlighted)
{
    const auto bars =
        chart(week(QDate(2026, 3, 29), {100, 400, 0, 400, 50, 2, 0}, -1), false, 304)->bars();
    const QList<Kind> kinds{Kind::Plain, Kind::Highlighted, Kind::Plain, Kind::Highlighted,
                            Kind::Plain, Kind::Plain,       Kind::Plain};
    // 100 of 400 gives 8.5. 50 of 400 would give 4.25 and is raised to 5, so a small amount still
    // looks different from the 3 pixel stub of a day with none.
    const QList<qreal> heights{8.5, 34, 3, 34, 5, 5, 3}; // 34 x share of the peak, at least 5
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bars[i].kind, kinds[i]) << i;
        EXPECT_DOUBLE_EQ(bars[i].rect.height(), heights[i]) << i;
        // (304 - 24) / 7 = 40 wide, 4 apart.
        EXPECT_DOUBLE_EQ(bars[i].rect.left(), i * 44.0) << i;
        EXPECT_DOUBLE_EQ(bars[i].rect.width(), 40) << i;
    }
}

TEST_F(VisualsUsageBarChart, CurrentWeekHighlightsTodayAndStubsTheFuture)
{
    // Sunday 5 to Wednesday 8 April have data; today is Wednesday.
    const auto bars = chart(week(QDate(2026, 4, 5), {500, 1000, 250, 100}, 0), true, 200)->bars();
    const QList<Kind> kinds{Kind::Plain,  Kind::Plain,  Kind::Plain, Kind::Highlighted,
                            Kind::Future, Kind::Future, Kind::Future};
    // The compact chart's full height is 25: 500 of 1,000 gives 12.5, and 100 would give 2.5 but
    // is raised to 5. Today is highlighted although Monday has the peak.
    const QList<qreal> heights{12.5, 25, 6.25, 5, 3, 3, 3};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(bars[i].kind, kinds[i]) << i;
        EXPECT_DOUBLE_EQ(bars[i].rect.height(), heights[i]) << i;
        // Six gaps of 3 pixels, not 4 as in the large chart, leave 182 pixels for seven bars.
        EXPECT_DOUBLE_EQ(bars[i].rect.width(), (200 - 18) / 7.0) << i;
    }
}

TEST_F(VisualsUsageBarChart, EachBarIsAnAccessibleElementWithDateAndTokensOrNoDataYet)
{
    // The chart stays in a variable because the accessible interfaces below refer to the living
    // widget.
    const auto shown = chart(week(QDate(2026, 4, 5), {0, 12345, 7}, 0), false, 300);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown.get());
    ASSERT_NE(accessible, nullptr);
    ASSERT_EQ(accessible->childCount(), 7);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), "Sunday, April 5, 2026, 0 tokens");
    EXPECT_EQ(accessible->child(1)->text(QAccessible::Name),
              "Monday, April 6, 2026, 12,345 tokens");
    // Saturday is still to come: no usage yet, not none.
    EXPECT_EQ(accessible->child(6)->text(QAccessible::Name),
              "Saturday, April 11, 2026, no data yet");
    EXPECT_EQ(accessible->indexOfChild(accessible->child(1)), 1);
    EXPECT_EQ(accessible->child(1)->parent(), accessible);
}

} // namespace
