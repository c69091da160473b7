// The panel on a 1920×1080 screen at QT_SCALE_FACTOR=1.5 (1280×720 for the app), where a full
// dashboard is taller than the screen: the panel stays inside the screen's available area beside
// the tray icon, the card list scrolls, and the footer's buttons show whole.

#include "app/PanelWindow.h"

#include "SampleDashboard.h"
#include "TestChildren.h"
#include "UiTestSupport.h"
#include "views/AccountCardList.h"
#include "views/MenuPanelView.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

class UiPanelOnAShortScreen : public UiTest {};

TEST_F(UiPanelOnAShortScreen, FitsTheAvailableAreaWithTheFooterInView)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(available.size(), QSize(1280, 720)) << "not run on the 1080p screen at 1.5";

    CodexDashboardSnapshot dashboard = failingTwoLimitDashboard(kNow);
    const CodexDashboardSnapshot sample = sampleDashboard(kNow);
    dashboard.accounts.append(sample.accounts);
    for (qsizetype i = 2; i < dashboard.accounts.size(); ++i)
        dashboard.accounts[i].id += QString::number(i);
    seedDashboard(dashboard);
    MenuPanelView panel(makeModel(), m_clock);
    PanelWindow window(&panel);

    struct Case {
        const char* name;
        QRect anchor;
    };
    const QList<Case> cases{{"top panel", QRect(1240, 0, 24, 24)},
                            {"bottom panel", QRect(1240, 696, 24, 24)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.showBeside(c.anchor);
        settle();
        ASSERT_TRUE(waitUntil([&] { return panel.isVisible(); }));
        settle();

        EXPECT_TRUE(available.contains(panel.geometry())) << panel.geometry().height();
        EXPECT_EQ(panel.height(), available.height()) << "the dashboard is taller than the screen";
        auto* list = child<AccountCardList>(&panel);
        ASSERT_TRUE(list);
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list does not scroll";
        for (const char* name : {"syncButton", "accountsButton", "quitButton"}) {
            auto* button = child<QAbstractButton>(&panel, name);
            ASSERT_TRUE(button);
            const QRect shown(button->mapTo(&panel, QPoint(0, 0)), button->size());
            EXPECT_TRUE(panel.rect().contains(shown)) << name;
            EXPECT_GE(button->height(), button->sizeHint().height()) << name;
        }
        EXPECT_TRUE(looksDrawn(renderToPng(&panel, QString("panel-1080p-at-1.5-") + c.name)));
        window.hide();
    }
}

} // namespace
