/*
 * Connects the model, the tray icon, the panel and the notifications by signals. Dashboard changes
 * go through showStatus to the tray icon, and alerts go to the notifier, whose clicks bring the
 * panel back. Tray clicks open the panel as a popup, while a timer shows it as a window when no
 * tray takes the icon.
 */
#include "MeterlyApp.h"

#include "views/AppIcon.h"
#include "views/MenuBarStatusIcon.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"

#include <QApplication>
#include <QCursor>

// Members are built in the order the header declares them: the panel needs the model, and the
// window needs the panel, so that order must stay.
MeterlyApp::MeterlyApp(std::chrono::milliseconds trayWait, QObject* parent)
    : QObject(parent)
    , m_panel(std::make_unique<MenuPanelView>(m_model))
    , m_window(m_panel.get())
{
    m_model.startMonitoring();

    connect(&m_model, &AppModel::dashboardChanged, this, &MeterlyApp::showStatus);
    connect(&m_model, &AppModel::showsRemainingInTrayIconChanged, this, &MeterlyApp::showStatus);
    // Called once directly, since a change signalled before these connections were made would not
    // reach the icon.
    showStatus();

    connect(&m_window, &PanelWindow::openChanged, &m_model, &AppModel::setPanelOpen);
    connect(&m_trayItem, &TrayItem::clicked, this, &MeterlyApp::togglePanel);
    connect(&m_trayItem, &TrayItem::openRequested, this,
            [this] { m_window.showBeside(trayAnchor()); });
    connect(&m_trayItem, &TrayItem::syncRequested, &m_model, &AppModel::refresh);
    connect(&m_trayItem, &TrayItem::quitRequested, qApp, &QCoreApplication::quit);
    connect(m_panel.get(), &MenuPanelView::accountsRequested, this, &MeterlyApp::openSettings);
    connect(m_panel.get(), &MenuPanelView::quitRequested, qApp, &QCoreApplication::quit);
    connect(&m_model, &AppModel::alertsDue, &m_notifier, &DesktopNotifier::show);
    connect(&m_notifier, &DesktopNotifier::openRequested, this, &MeterlyApp::showPanel);

    // Without a tray that shows the icon, now or after a host went away, the panel comes as a
    // window once the wait is over; a tray that turns up later still gets the icon, and the
    // window stays open.
    m_trayWait.setSingleShot(true);
    m_trayWait.setInterval(trayWait);
    connect(&m_trayWait, &QTimer::timeout, &m_window, &PanelWindow::showAsWindow);
    connect(&m_trayItem, &TrayItem::shownChanged, this, [this](bool shown) {
        m_window.setTrayShown(shown);
        if (shown)
            m_trayWait.stop();
        else
            m_trayWait.start();
    });
    // No change is signalled for a tray that is missing from the start, so the first wait begins
    // here.
    if (!m_trayItem.isShown())
        m_trayWait.start();
}

MeterlyApp::~MeterlyApp()
{
    // The settings window has no parent to delete it, and it must go before the model it was built
    // on. If it was closed earlier, the QPointer is null and nothing happens.
    delete m_settings;
}

SettingsView* MeterlyApp::settingsWindow() const
{
    return m_settings;
}

void MeterlyApp::showStatus()
{
    const MenuBarStatusIcon status = MenuBarStatusIcon::forDashboard(m_model.dashboard());
    m_trayItem.setToolTip(status.toolTip());
    m_trayItem.showRemaining(m_model.showsRemainingInTrayIcon() ? status.remaining()
                                                                : std::nullopt);
}

QRect MeterlyApp::trayAnchor() const
{
    const QRect icon = m_trayItem.geometry();
    if (icon.isValid() && !icon.isEmpty())
        return icon;
    // One pixel at the cursor gives the placement a valid rectangle to work from.
    return {QCursor::pos(), QSize(1, 1)};
}

void MeterlyApp::togglePanel()
{
    m_window.toggleBeside(trayAnchor());
}

void MeterlyApp::showPanel()
{
    // Whoever started Meterly again is looking at the screen, not at the tray.
    m_window.showAsWindow();
}

void MeterlyApp::openSettings()
{
    // The popup stays on top of other windows and could cover the settings; the ordinary window
    // may stay open.
    if (m_window.mode() == PanelWindow::Mode::Popup)
        m_window.hide();
    // Closing the settings deletes them and clears the QPointer, so the next call builds a new
    // window.
    if (!m_settings) {
        m_settings = new SettingsView(m_model);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        m_settings->setWindowIcon(appIcon());
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}
