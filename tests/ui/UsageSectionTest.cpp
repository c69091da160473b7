// The weekly usage section inside the real panel: the navigator's range and buttons follow the
// model's week offset, and its buttons move the model within the weeks that have data.

#include "TestChildren.h"
#include "TestWaiting.h"
#include "UiTestSupport.h"
#include "shared/SharedSnapshotStore.h"
#include "views/MenuPanelView.h"
#include "visuals/CodexUsagePulse.h"

#include <QAbstractButton>

namespace {

class UiUsageSection : public UiTest {
protected:
    // The order matters: the dashboard is stored before the model is built, and the panel is built
    // on that model. The account's usage reaches back `weeksBack` weeks, which sets how far the
    // navigator may go.
    MenuPanelView& showPanelWithUsage(int weeksBack)
    {
        CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 10)});
        account.usage = usageReaching(weeksBack);
        seedDashboard({kNow, {account}});
        makeModel();
        m_panel = std::make_unique<MenuPanelView>(*m_model, m_clock);
        m_panel->show();
        return *m_panel;
    }

    QString range() const { return textOf(m_panel.get(), "weekRangeLabel"); }

    // Destroyed before the fixture's base members, so the panel goes before the model and clock it
    // was built with.
    std::unique_ptr<MenuPanelView> m_panel;
};

TEST_F(UiUsageSection, TheCurrentWeekWithoutOlderDataCannotMoveEitherWay)
{
    // With 0 the only bucket is 8 April, so there is no older week to go to, and offset 0 is
    // already the newest.
    MenuPanelView& panel = showPanelWithUsage(0);
    auto* previous = child<QAbstractButton>(&panel, "previousWeekButton");
    auto* next = child<QAbstractButton>(&panel, "nextWeekButton");
    ASSERT_TRUE(previous && next);
    EXPECT_EQ(range(), "APR 5\u201311");
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(previous->toolTip(), "Previous usage week");
    EXPECT_EQ(next->accessibleName(), "Next usage week");
}

TEST_F(UiUsageSection, ThePreviousButtonWalksBackToTheOldestWeekAndStopsThere)
{
    // The oldest bucket is 14 days before 8 April, on 25 March. Its week, 22 to 28 March, is
    // offset -2, where the previous button has to stop.
    MenuPanelView& panel = showPanelWithUsage(2);
    auto* previous = child<QAbstractButton>(&panel, "previousWeekButton");
    auto* next = child<QAbstractButton>(&panel, "nextWeekButton");
    auto* rangeLabel = child<QWidget>(&panel, "weekRangeLabel");
    ASSERT_TRUE(previous && next && rangeLabel);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    previous->click();
    EXPECT_EQ(m_model->usageWeekOffset(), -1);
    // The widget's copy is stored off the UI thread.
    EXPECT_TRUE(waitUntil([] { return SharedSnapshotStore::loadWeekOffset() == -1; }));
    // A week that crosses into another month names both months; one inside a single month names it
    // once.
    EXPECT_EQ(range(), "MAR 29\u2013APR 4");
    EXPECT_EQ(rangeLabel->accessibleName(), "Usage week MAR 29\u2013APR 4");
    // The metrics switch with the week: a past week shows its total where the current one shows
    // today.
    EXPECT_EQ(textOf(panel.findChild<CodexUsagePulse*>(), "metricLabel"), "WEEK TOTAL");

    previous->click();
    EXPECT_EQ(m_model->usageWeekOffset(), -2);
    EXPECT_EQ(range(), "MAR 22\u201328");
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    // Two steps forward from -2 land on the current week, where the next button is disabled again.
    next->click();
    next->click();
    EXPECT_EQ(m_model->usageWeekOffset(), 0);
    EXPECT_EQ(range(), "APR 5\u201311");
    EXPECT_EQ(textOf(panel.findChild<CodexUsagePulse*>(), "metricLabel"), "TODAY");
    EXPECT_FALSE(next->isEnabled());
}

} // namespace
