// The weekly usage section inside the real panel: the navigator's range and buttons follow the
// model's week offset, and its buttons move the model within the weeks that have data.

#include "UiTestSupport.h"
#include "shared/SharedSnapshotStore.h"
#include "views/MenuPanelView.h"
#include "visuals/CodexUsagePulse.h"

#include <QAbstractButton>

namespace {

class UiUsageSection : public UiTest {
protected:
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

    QAbstractButton* button(const char* name) const
    {
        return m_panel->findChild<QAbstractButton*>(name);
    }
    QString range() const { return textOf(m_panel.get(), "weekRangeLabel"); }

    std::unique_ptr<MenuPanelView> m_panel;
};

TEST_F(UiUsageSection, TheCurrentWeekWithoutOlderDataCannotMoveEitherWay)
{
    showPanelWithUsage(0);
    EXPECT_EQ(range(), "APR 5\u201311");
    EXPECT_FALSE(button("previousWeekButton")->isEnabled());
    EXPECT_FALSE(button("nextWeekButton")->isEnabled());
    EXPECT_EQ(button("previousWeekButton")->toolTip(), "Previous usage week");
    EXPECT_EQ(button("nextWeekButton")->accessibleName(), "Next usage week");
}

TEST_F(UiUsageSection, ThePreviousButtonWalksBackToTheOldestWeekAndStopsThere)
{
    MenuPanelView& panel = showPanelWithUsage(2);
    EXPECT_TRUE(button("previousWeekButton")->isEnabled());
    EXPECT_FALSE(button("nextWeekButton")->isEnabled());

    button("previousWeekButton")->click();
    EXPECT_EQ(m_model->usageWeekOffset(), -1);
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -1);
    EXPECT_EQ(range(), "MAR 29\u2013APR 4");
    EXPECT_EQ(panel.findChild<QWidget*>("weekRangeLabel")->accessibleName(),
              "Usage week MAR 29\u2013APR 4");
    EXPECT_EQ(textOf(panel.findChild<CodexUsagePulse*>(), "metricLabel"), "WEEK TOTAL");

    button("previousWeekButton")->click();
    EXPECT_EQ(m_model->usageWeekOffset(), -2);
    EXPECT_EQ(range(), "MAR 22\u201328");
    EXPECT_FALSE(button("previousWeekButton")->isEnabled());
    EXPECT_TRUE(button("nextWeekButton")->isEnabled());

    button("nextWeekButton")->click();
    button("nextWeekButton")->click();
    EXPECT_EQ(m_model->usageWeekOffset(), 0);
    EXPECT_EQ(range(), "APR 5\u201311");
    EXPECT_EQ(textOf(panel.findChild<CodexUsagePulse*>(), "metricLabel"), "TODAY");
    EXPECT_FALSE(button("nextWeekButton")->isEnabled());
}

} // namespace
