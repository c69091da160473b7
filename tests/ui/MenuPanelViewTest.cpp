// The panel built from real model states: seeded store and settings files, the fake app server
// for refreshes, read the way a user reads it.

#include "views/MenuPanelView.h"

#include "FakeScenario.h"
#include "SampleDashboard.h"
#include "TestChildren.h"
#include "UiTestSupport.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"
#include "views/AccountCardList.h"
#include "views/AccountMenuCard.h"
#include "views/MenuLimitMetric.h"
#include "views/MenuUsagePulseSection.h"
#include "visuals/Palette.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>

namespace {

class UiMenuPanel : public UiTest {
protected:
    MenuPanelView& showPanel()
    {
        if (!m_model)
            makeModel();
        m_panel = std::make_unique<MenuPanelView>(*m_model, m_clock);
        m_panel->show();
        return *m_panel;
    }

    std::unique_ptr<MenuPanelView> m_panel;
};

CodexDashboardSnapshot dashboardOf(const QList<CodexAccountSnapshot>& accounts)
{
    return {kNow - 120, accounts};
}

TEST_F(UiMenuPanel, FirstLaunchShowsTheEmptyStateWithoutCountOrBanner)
{
    MenuPanelView& panel = showPanel();

    auto* emptyView = child<QWidget>(&panel, "emptyLimitView");
    auto* cardList = child<QWidget>(&panel, "accountCardList");
    auto* sync = child<QAbstractButton>(&panel, "syncButton");
    ASSERT_TRUE(emptyView && cardList && sync);
    EXPECT_EQ(textOf(&panel, "emptyLimitMessage"), "No account data yet");
    EXPECT_EQ(emptyView->height(), MenuPanelView::kEmptyHeight);
    EXPECT_FALSE(panel.findChild<QWidget*>("connectedCount"));
    EXPECT_FALSE(panel.findChild<QWidget*>("warningBanner"));
    EXPECT_FALSE(cardList->isVisible());
    EXPECT_EQ(sync->text(), "Sync all");
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_EQ(panel.width(), MenuPanelView::kWidth);
    EXPECT_TRUE(looksDrawn(renderToPng(&panel, "panel-empty")));
}

TEST_F(UiMenuPanel, AModelErrorFillsTheEmptyStateWithoutDashboardAndTheBannerWithOne)
{
    const QString notFound = "Codex CLI not found. Set its path in Settings.";
    seedCodexPath(m_home.home() + "/no-such-codex");
    {
        SCOPED_TRACE("no dashboard");
        makeModel().refresh();
        MenuPanelView& panel = showPanel();
        EXPECT_EQ(textOf(&panel, "emptyLimitMessage"), notFound);
        EXPECT_FALSE(panel.findChild<QWidget*>("warningBanner"));
    }
    {
        SCOPED_TRACE("a stored dashboard");
        m_panel.reset();
        seedDashboard(dashboardOf({accountWithWindows("Work", {limitWindow("5-hour", 30)})}));
        makeModel().refresh();
        MenuPanelView& panel = showPanel();
        EXPECT_FALSE(panel.findChild<QWidget*>("emptyLimitView"));
        EXPECT_EQ(panel.findChildren<AccountMenuCard*>().size(), 1);
        EXPECT_EQ(textOf(&panel, "symbolLabelText"), notFound);
        auto* banner = child<QWidget>(&panel, "warningBanner");
        ASSERT_TRUE(banner);
        EXPECT_TRUE(banner->isVisible());
    }
}

TEST_F(UiMenuPanel, WrappedErrorsInACardAndTheBannerGetTheHeightTheyNeed)
{
    // A profile list the model cannot read puts a long message in the banner.
    QSettings(m_home.settingsPath(AppSettings::kFileBaseName), QSettings::IniFormat)
        .setValue(AppSettings::kProfilesKey, QByteArray("{not json"));
    CodexAccountSnapshot signedOut{"id",
                                   "Work",
                                   std::nullopt,
                                   std::nullopt,
                                   std::nullopt,
                                   "Codex app server: Not signed in. Run `codex login` in this "
                                   "folder first."};
    seedDashboard(
        dashboardOf({signedOut, accountWithWindows("Home", {limitWindow("5-hour", 30)})}));
    MenuPanelView& panel = showPanel();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    auto* banner = child<QWidget>(&panel, "warningBanner");
    auto* cardError = child<QLabel>(&panel, "refreshFailed");
    ASSERT_TRUE(banner && cardError);
    for (const QLabel* text : {cardError, child<QLabel>(banner, "symbolLabelText")}) {
        ASSERT_TRUE(text);
        SCOPED_TRACE(text->text().toStdString());
        const int needed = text->heightForWidth(text->width());
        EXPECT_GT(needed, 3 * text->fontMetrics().height() / 2) << "the text does not wrap";
        EXPECT_GE(text->height(), needed);
        EXPECT_LE(text->mapTo(&panel, QPoint(0, needed)).y(), panel.height());
    }
    renderToPng(&panel, "panel-wrapped-errors");
}

TEST_F(UiMenuPanel, SyncAllShowsTheSpinnerAndASyncingButtonUntilTheRefreshEnds)
{
    makeModel();
    MenuPanelView& panel = showPanel();
    startSlowRefresh(800);

    auto* spinner = child<QWidget>(&panel, "syncSpinner");
    auto* sync = child<QAbstractButton>(&panel, "syncButton");
    ASSERT_TRUE(spinner && sync);
    EXPECT_EQ(spinner->accessibleName(), "Refreshing Codex accounts");
    EXPECT_EQ(sync->text(), "Syncing\u2026");
    EXPECT_FALSE(sync->isEnabled());

    ASSERT_TRUE(waitForRefresh());
    EXPECT_FALSE(panel.findChild<QWidget*>("syncSpinner"));
    EXPECT_EQ(sync->text(), "Sync all");
    EXPECT_TRUE(sync->isEnabled());
    EXPECT_EQ(textOf(&panel, "connectedCount"), "1 CONNECTED");
    EXPECT_EQ(textOf(&panel, "updatedAgo"), "now");
    // With one account there is nothing to choose.
    EXPECT_FALSE(panel.findChild<QWidget*>("bestNow"));
    EXPECT_EQ(panel.findChildren<AccountMenuCard*>().size(), 1);
}

TEST_F(UiMenuPanel, SyncAllStartsARefreshAndTheTextButtonsAnnounceTheirActions)
{
    makeModel();
    MenuPanelView& panel = showPanel();
    QSignalSpy accounts(&panel, &MenuPanelView::accountsRequested);
    QSignalSpy quit(&panel, &MenuPanelView::quitRequested);
    auto* sync = child<QAbstractButton>(&panel, "syncButton");
    auto* accountsButton = child<QAbstractButton>(&panel, "accountsButton");
    auto* quitButton = child<QAbstractButton>(&panel, "quitButton");
    ASSERT_TRUE(sync && accountsButton && quitButton);

    startSlowRefresh(0);
    ASSERT_TRUE(waitForRefresh());
    sync->click();
    EXPECT_TRUE(m_model->isRefreshing());
    ASSERT_TRUE(waitForRefresh());

    accountsButton->click();
    quitButton->click();
    EXPECT_EQ(accounts.size(), 1);
    EXPECT_EQ(quit.size(), 1);
}

TEST_F(UiMenuPanel, ShowsUsageCardsOnlyForAccountsWithDailyUsage)
{
    CodexAccountSnapshot first = accountWithWindows("First", {limitWindow("5-hour", 10)});
    first.usage = usageReaching(0);
    CodexAccountSnapshot noUsage = accountWithWindows("Second", {limitWindow("5-hour", 10)});
    CodexAccountSnapshot emptyUsage = accountWithWindows("Third", {limitWindow("5-hour", 10)});
    emptyUsage.usage = CodexUsageSnapshot{};
    CodexAccountSnapshot last = accountWithWindows("Fourth", {limitWindow("5-hour", 10)});
    last.usage = usageReaching(1);

    struct Case {
        const char* name;
        QList<CodexAccountSnapshot> accounts;
        QStringList usageCards;
    };
    const QList<Case> cases{
        {"no account has buckets", {noUsage, emptyUsage}, {}},
        {"the middle ones have none", {first, noUsage, emptyUsage, last}, {"First", "Fourth"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_panel.reset();
        m_model.reset();
        seedDashboard(dashboardOf(c.accounts));
        MenuPanelView& panel = showPanel();
        QStringList shown;
        for (const QWidget* card : panel.findChildren<QWidget*>("usageAccountCard"))
            shown.append(textOf(card, "usageAccountName"));
        EXPECT_EQ(shown, c.usageCards);
        EXPECT_EQ(panel.findChild<MenuUsagePulseSection*>() != nullptr, !c.usageCards.isEmpty());
        EXPECT_EQ(panel.findChildren<AccountMenuCard*>().size(), c.accounts.size());
    }
}

TEST_F(UiMenuPanel, ShowingThePanelTakesOverTheWeekTheWidgetStored)
{
    CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 10)});
    account.usage = usageReaching(3);
    seedDashboard(dashboardOf({account}));
    makeModel();
    ASSERT_EQ(m_model->usageWeekOffset(), 0);

    // The widget's intents write the offset while the panel is closed.
    ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(-2));
    MenuPanelView& panel = showPanel();

    EXPECT_EQ(m_model->usageWeekOffset(), -2);
    EXPECT_EQ(textOf(&panel, "weekRangeLabel"), "MAR 22\u201328");
}

TEST_F(UiMenuPanel, BuildsOnlyTheCardsNearTheVisiblePartOfALongList)
{
    QList<CodexAccountSnapshot> accounts;
    for (int i = 0; i < 200; ++i)
        accounts.append(
            accountWithWindows(QString("Account %1").arg(i), {limitWindow("5-hour", i % 100)}));
    seedDashboard(dashboardOf(accounts));
    MenuPanelView& panel = showPanel();
    auto* list = child<AccountCardList>(&panel);
    ASSERT_TRUE(list);

    EXPECT_LE(list->height(), AccountCardList::kMaximumHeight);
    EXPECT_LT(panel.findChildren<AccountMenuCard*>().size(), 20);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());

    // Scrolling to the end builds the last cards and lets the first ones go.
    const auto cardIds = [&] {
        QStringList ids;
        for (const AccountMenuCard* card : panel.findChildren<AccountMenuCard*>())
            ids.append(card->accountId());
        return ids;
    };
    ASSERT_TRUE(waitUntil([&] {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        return cardIds().contains("Account 199");
    }));
    settle();
    EXPECT_FALSE(cardIds().contains("Account 0"));
    EXPECT_LT(cardIds().size(), 20);
}

// Both accounts' reads fail on top of limits read 3 hours ago: the cards keep the old limits,
// every window of both limits, and the panel says that nothing is current.
TEST_F(UiMenuPanel, SaysNothingIsCurrentWhenEveryAccountFailsOverHoursOldData)
{
    seedProfiles(sampleProfiles());
    seedDashboard(failingTwoLimitDashboard(kNow - 10));
    QJsonObject signedOut = signedInReplies("ada@example.com", 0);
    signedOut["account/rateLimits/read"] = fake::errorMessage("Not signed in");
    const QString scenario = m_home.home() + "/signed-out.json";
    writeScenario(scenario, {{"replies", signedOut}});
    const ScopedEnvironment useScenario("METERLY_FAKE_SCENARIO", scenario.toLocal8Bit());
    makeModel().setCodexPath(fakeCodexPath());
    MenuPanelView& panel = showPanel();
    m_model->refresh();
    ASSERT_TRUE(waitForRefresh());
    settle();

    EXPECT_EQ(textOf(&panel, "connectedCount"), "0 OF 2 CONNECTED");
    EXPECT_EQ(textOf(&panel, "updatedAgo"), "Stale \u00B7 3 hr. ago");
    EXPECT_EQ(textColorOf(&panel, "updatedAgo"), Palette::amber());
    auto* banner = child<QWidget>(&panel, "warningBanner");
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(textOf(banner, "symbolLabelText"), AppModel::kNothingRefreshedMessage);

    const auto cards = panel.findChildren<AccountMenuCard*>();
    ASSERT_EQ(cards.size(), 2);
    for (const AccountMenuCard* card : cards) {
        SCOPED_TRACE(card->accountId().toStdString());
        EXPECT_EQ(card->findChildren<MenuLimitMetric*>().size(), 4);
        EXPECT_TRUE(textOf(card, "refreshFailed").startsWith("Refresh failed: "));
        EXPECT_EQ(textOf(card, "syncedAgo"), "STALE \u00B7 SYNCED 3 hr. ago");
    }
    EXPECT_TRUE(looksDrawn(renderToPng(&panel, "panel-failing-two-limits")));
}

TEST_F(UiMenuPanel, CountsOnlyAccountsWhoseLastReadSucceededAndAgesByTheOldestData)
{
    CodexAccountSnapshot fresh = accountWithWindows("Fresh", {limitWindow("5-hour", 10)});
    CodexAccountSnapshot old =
        accountWithWindows("Old", {limitWindow("5-hour", 10)}, std::nullopt, kNow - 8 * 60);
    old.errorMessage = "Codex did not respond within 10 seconds.";
    CodexAccountSnapshot neverRead{"Never",      "Never",      std::nullopt,
                                   std::nullopt, std::nullopt, "Codex app server: Not signed in."};
    struct Case {
        const char* name;
        QList<CodexAccountSnapshot> accounts;
        QString count;
        QString ago;
        QColor agoColour;
    };
    const QList<Case> cases{
        {"all read", {fresh, fresh}, "2 CONNECTED", "2 min. ago", Palette::textSecondary()},
        {"one kept from before",
         {fresh, old},
         "1 OF 2 CONNECTED",
         "8 min. ago",
         Palette::textSecondary()},
        {"one never read",
         {fresh, old, neverRead},
         "1 OF 3 CONNECTED",
         "8 min. ago",
         Palette::textSecondary()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_panel.reset();
        m_model.reset();
        CodexDashboardSnapshot dashboard = dashboardOf(c.accounts);
        dashboard.accounts[0].limits->fetchedAt = dashboard.updatedAt;
        seedDashboard(dashboard);
        MenuPanelView& panel = showPanel();
        EXPECT_EQ(textOf(&panel, "connectedCount"), c.count);
        EXPECT_EQ(textOf(&panel, "updatedAgo"), c.ago);
        EXPECT_EQ(textColorOf(&panel, "updatedAgo"), c.agoColour);
    }
}

TEST_F(UiMenuPanel, RendersTheSampleDashboard)
{
    seedDashboard(sampleDashboard(kNow));
    MenuPanelView& panel = showPanel();
    ASSERT_TRUE(
        waitUntil([&] { return panel.findChildren<QWidget*>("usageAccountCard").size() == 2; }));

    EXPECT_EQ(textOf(&panel, "connectedCount"), "2 CONNECTED");
    // Personal's lowest window has 29 % left, Work's 8 %.
    EXPECT_EQ(textOf(&panel, "bestNow"), "Best now: Personal");
    EXPECT_TRUE(looksDrawn(renderToPng(&panel, "panel")));
}

} // namespace
