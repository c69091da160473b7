#include "MeterlyApp.h"

#include "AppIcon.h"
#include "MenuBarStatusIcon.h"
#include "MenuPanelView.h"
#include "SettingsView.h"

#include <QApplication>
#include <QCursor>

MeterlyApp::MeterlyApp(std::chrono::milliseconds trayWait, QObject* parent)
    : QObject(parent)
    , m_panel(std::make_unique<MenuPanelView>(m_model))
    , m_window(m_panel.get())
    , m_trayWait(trayWait)
{
    m_model.startMonitoring();

    connect(&m_model, &AppModel::dashboardChanged, this, &MeterlyApp::showStatusLabel);
    showStatusLabel();

    connect(&m_statusItem, &StatusItem::clicked, this, &MeterlyApp::togglePanel);
    connect(&m_statusItem, &StatusItem::openRequested, this,
            [this] { m_window.showBeside(trayAnchor()); });
    connect(&m_statusItem, &StatusItem::syncRequested, &m_model, &AppModel::refresh);
    connect(&m_statusItem, &StatusItem::quitRequested, qApp, &QCoreApplication::quit);
    connect(m_panel.get(), &MenuPanelView::accountsRequested, this, &MeterlyApp::openSettings);
    connect(m_panel.get(), &MenuPanelView::quitRequested, qApp, &QCoreApplication::quit);
    connect(&m_model, &AppModel::alertsDue, &m_notifier, &DesktopNotifier::show);
    connect(&m_notifier, &DesktopNotifier::openRequested, this, &MeterlyApp::showPanel);

    m_sinceStart.start();
    m_trayCheck.setInterval(std::chrono::seconds(1));
    connect(&m_trayCheck, &QTimer::timeout, this, &MeterlyApp::lookForTray);
    if (!StatusItem::isTrayAvailable())
        m_trayCheck.start();
}

MeterlyApp::~MeterlyApp()
{
    delete m_settings;
}

SettingsView* MeterlyApp::settingsWindow() const
{
    return m_settings;
}

void MeterlyApp::showStatusLabel()
{
    m_statusItem.setLabel(MenuBarStatusIcon::forDashboard(m_model.dashboard()).accessibleLabel());
}

void MeterlyApp::lookForTray()
{
    if (StatusItem::isTrayAvailable()) {
        m_trayCheck.stop();
        // The icon was built while there was no tray; build it for the one that came.
        m_statusItem.rebuild();
        return;
    }
    if (m_sinceStart.elapsed() >= m_trayWait.count()) {
        m_trayCheck.stop();
        m_window.showAsWindow();
    }
}

QRect MeterlyApp::trayAnchor() const
{
    const QRect icon = m_statusItem.geometry();
    if (icon.isValid() && !icon.isEmpty())
        return icon;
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
    if (m_window.mode() == PanelWindow::Mode::Popup)
        m_window.hide();
    if (!m_settings) {
        m_settings = new SettingsView(m_model);
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        m_settings->setWindowIcon(appIcon());
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}
