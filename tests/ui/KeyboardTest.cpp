// The panel and the settings window used from the keyboard alone: where the focus starts, the
// order Tab takes, the ring that shows it, and the keys that press, page and close.

#include "SampleDashboard.h"
#include "TestChildren.h"
#include "UiTestSupport.h"
#include "app/MeterlyApp.h"
#include "views/FolderChooser.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

namespace {

QWidget* focused()
{
    return QApplication::focusWidget();
}

QString focusedName()
{
    return focused() ? focused()->objectName() : QStringLiteral("(none)");
}

bool activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// The names of the controls Tab (or Shift+Tab) visits, `count` presses from where the focus is.
QStringList walk(QWidget& window, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(focused() ? focused() : &window, Qt::Key_Tab, modifiers);
        names.append(focusedName());
    }
    return names;
}

class Keyboard : public UiTest {};

TEST_F(Keyboard, OpenMeterlyAndASecondLaunchPutTheFocusInThePanelAndEscapePutsItAway)
{
    seedDashboard(sampleDashboard(kNow));
    seedCodexPath(m_home.home() + "/no-such-codex");
    MeterlyApp app;

    Q_EMIT app.trayItem().openRequested();
    ASSERT_TRUE(waitUntil([&] { return app.panel().isAncestorOf(focused()); }))
        << focusedName().toStdString();
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(app.panel().isVisible());

    // Another start of Meterly shows the panel as a window: the same holds there.
    app.showPanel();
    // The offscreen platform does not activate a window whose flags changed; the panel's own
    // focus is what the desktop hands the keyboard to when it does.
    QWidget* inside = app.panel().focusWidget();
    ASSERT_TRUE(inside && app.panel().isAncestorOf(inside) && inside->isVisible());
    EXPECT_EQ(app.panelWindow().mode(), PanelWindow::Mode::Window);
    // With no tray icon to bring it back from, the window only minimises.
    QTest::keyClick(inside, Qt::Key_Escape);
    EXPECT_TRUE(app.panel().isMinimized());
}

TEST_F(Keyboard, TabWalksThePanelInReadingOrderWithAVisibleRing)
{
    seedDashboard(sampleDashboard(kNow));
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    ASSERT_TRUE(activate(panel));
    settle();

    // The rows inside the list were built after the footer; Tab still reads top to bottom.
    auto* quitButton = child<QWidget>(&panel, "quitButton");
    ASSERT_TRUE(quitButton);
    quitButton->setFocus(Qt::TabFocusReason);
    const QStringList forward = {"accountCardList", "useResetCreditButton", "previousWeekButton",
                                 "syncButton",      "accountsButton",       "quitButton"};
    EXPECT_EQ(walk(panel, 7), forward + QStringList{"accountCardList"});
    EXPECT_EQ(walk(panel, 6, Qt::ShiftModifier),
              (QStringList{"quitButton", "accountsButton", "syncButton", "previousWeekButton",
                           "useResetCreditButton", "accountCardList"}));

    // Each control looks different while it has the focus.
    for (const char* name :
         {"accountCardList", "previousWeekButton", "syncButton", "accountsButton", "quitButton"}) {
        auto* control = child<QWidget>(&panel, name);
        ASSERT_TRUE(control);
        control->setFocus(Qt::TabFocusReason);
        const QImage withFocus = panel.grab().toImage();
        control->clearFocus();
        EXPECT_NE(withFocus, panel.grab().toImage()) << name;
    }
}

TEST_F(Keyboard, EnterAndSpacePressAndLeftAndRightPageTheWeek)
{
    seedDashboard(sampleDashboard(kNow));
    makeModel();
    MenuPanelView panel(*m_model, m_clock);
    ASSERT_TRUE(activate(panel));
    settle();
    QSignalSpy accounts(&panel, &MenuPanelView::accountsRequested);
    QSignalSpy quit(&panel, &MenuPanelView::quitRequested);

    auto* accountsButton = child<QWidget>(&panel, "accountsButton");
    auto* quitButton = child<QWidget>(&panel, "quitButton");
    auto* previous = child<QAbstractButton>(&panel, "previousWeekButton");
    auto* next = child<QAbstractButton>(&panel, "nextWeekButton");
    ASSERT_TRUE(accountsButton && quitButton && previous && next);

    accountsButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return accounts.count() == 1; }));
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(accounts.count(), 2);
    quitButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(waitUntil([&] { return quit.count() == 1; }));

    previous->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_EQ(m_model->usageWeekOffset(), -1);
    // The oldest week: Previous turns off, and the focus moves to Next, still in the navigator.
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(focused(), next);
    QTest::keyClick(focused(), Qt::Key_Left);
    EXPECT_EQ(m_model->usageWeekOffset(), -1);
    QTest::keyClick(focused(), Qt::Key_Right);
    EXPECT_EQ(m_model->usageWeekOffset(), 0);
    EXPECT_EQ(focused(), previous);
}

class KeyboardSettings : public UiTest {
protected:
    SettingsView& showSettings()
    {
        seedProfiles(sampleProfiles());
        seedCodexPath(m_home.home() + "/no-such-codex");
        makeModel();
        m_view = std::make_unique<SettingsView>(*m_model, m_clock);
        EXPECT_TRUE(activate(*m_view));
        return *m_view;
    }

    std::unique_ptr<SettingsView> m_view;
};

TEST_F(KeyboardSettings, TabReadsTheFormAndAFolderIsAddedAndRemovedWithKeysAlone)
{
    SettingsView& view = showSettings();
    const QStringList twoAccounts = {
        "executablePathField",     "findAutomaticallyButton", "accountNameField",
        "accountNameField",        "codexHomeField",          "removeAccountButton",
        "addAccountFolderButton",  "refreshIntervalPicker",   "launchAtLoginSwitch",
        "trayGaugeSwitch",         "alertLowRemainingSwitch", "alertRunsOutSwitch",
        "alertCreditExpirySwitch", "alertWindowResetSwitch",  "alertWarningPercent",
        "alertCriticalPercent",    "refreshNowButton"};
    auto* refreshNow = child<QWidget>(&view, "refreshNowButton");
    auto* addFolder = child<QWidget>(&view, "addAccountFolderButton");
    ASSERT_TRUE(refreshNow && addFolder);
    refreshNow->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(walk(view, twoAccounts.size()), twoAccounts);

    // Add a folder: the chooser answers as a user would, the rest is keys.
    const QString folder = m_home.home() + "/.codex-side";
    QDir().mkpath(folder);
    FolderChooser::setNextAnswer(folder);
    addFolder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return m_model->profiles().size() == 3; }));
    settle();
    // The new row is read where it stands, before the button, though it was made last.
    EXPECT_EQ(walk(view, 4, Qt::ShiftModifier),
              (QStringList{"removeAccountButton", "codexHomeField", "accountNameField",
                           "removeAccountButton"}));
    EXPECT_EQ(focused()->parentWidget()->property("profileId"), m_model->profiles().at(1).id);

    // Remove the new account: Tab twice more down to its trash button and press Space; the row
    // asks, with the focus on Cancel, and Tab and Space confirm.
    walk(view, 3);
    ASSERT_EQ(focused()->parentWidget()->property("profileId"), m_model->profiles().at(2).id);
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(focusedName(), "cancelRemoveAccountButton");
    EXPECT_EQ(walk(view, 1), QStringList{"confirmRemoveAccountButton"});
    EXPECT_EQ(m_model->profiles().size(), 3);
    QTest::keyClick(focused(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return m_model->profiles().size() == 2; }));
    settle();
    // The focus moves on from the removed row to what follows it.
    EXPECT_EQ(focusedName(), "addAccountFolderButton");

    // Escape closes the window.
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(view.isVisible());
}

} // namespace
