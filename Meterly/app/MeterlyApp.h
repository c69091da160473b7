#pragma once
// The tray app: the one AppModel (monitoring from the start), the tray icon whose label follows
// the lowest remaining percentage, the panel it opens, and the settings window the panel's
// "Accounts" opens.
//
// Without a tray that shows the icon (plain GNOME, a bare X server, offscreen, a bar that went
// away) the app waits `trayWait` for one, then shows the panel as an ordinary window, and keeps
// running and refreshing; a tray that turns up later still gets the icon, and the window stays
// open.

#include "DesktopNotifier.h"
#include "PanelWindow.h"
#include "TrayItem.h"
#include "model/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <memory>

class MenuPanelView;
class SettingsView;

class MeterlyApp : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTrayWait = std::chrono::seconds(10);

    explicit MeterlyApp(std::chrono::milliseconds trayWait = kTrayWait, QObject* parent = nullptr);
    ~MeterlyApp() override;

    AppModel& model() { return m_model; }
    MenuPanelView& panel() { return *m_panel; }
    const PanelWindow& panelWindow() const { return m_window; }
    TrayItem& trayItem() { return m_trayItem; }
    SettingsView* settingsWindow() const;

    // Another start of Meterly asked for the panel.
    void showPanel();
    // A click on the tray icon.
    void togglePanel();
    void openSettings();

private:
    void showStatus();
    QRect trayAnchor() const;

    AppModel m_model;
    DesktopNotifier m_notifier;
    std::unique_ptr<MenuPanelView> m_panel;
    PanelWindow m_window;
    TrayItem m_trayItem;
    QPointer<SettingsView> m_settings;
    QTimer m_trayWait;
};
