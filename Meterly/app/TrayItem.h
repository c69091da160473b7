#pragma once
// Meterly in the tray: the terminal symbol (or the remaining-share gauge) with the lowest window as
// tool tip, a click that asks for the panel, and a menu ("Open Meterly", "Sync all", "Quit") for
// trays that only open menus.
//
// The QSystemTrayIcon is built only once a tray would show it (TrayWatcher), because Qt decides
// between StatusNotifierItem and XEmbed when it first builds one and keeps that answer. As a
// status notifier the item leaves the bus while no host is registered and registers again, once,
// when a host comes: a bar that restarts gets it back, whether or not its watcher restarted. An
// XEmbed icon docks again by itself with each new tray manager.

#include "TrayWatcher.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QSystemTrayIcon;

class TrayItem : public QObject {
    Q_OBJECT
public:
    explicit TrayItem(QObject* parent = nullptr);
    ~TrayItem() override;

    void setToolTip(const QString& toolTip);
    QString toolTip() const { return m_toolTip; }

    // The gauge for a remaining percentage, or the plain symbol when absent. Drawn again only
    // when the value changes.
    void showRemaining(std::optional<qint64> remaining);
    const QIcon& icon() const { return m_iconArt; }

    // Where the tray shows the icon; empty where it does not say (StatusNotifierItem) or while
    // there is no tray.
    QRect geometry() const;
    // Null until a tray exists.
    QSystemTrayIcon* trayIcon() const { return m_icon.get(); }
    // Whether a tray shows the icon now.
    bool isShown() const { return m_shown; }

Q_SIGNALS:
    // A plain click on the icon.
    void clicked();
    void openRequested();
    void syncRequested();
    void quitRequested();
    void shownChanged(bool shown);

private:
    enum class Kind { StatusNotifier, XEmbed };

    void followTray();
    void buildIcon(Kind kind);

    QString m_toolTip;
    QMenu m_menu;
    QIcon m_iconArt;
    bool m_iconDrawn = false;
    std::optional<qint64> m_drawnRemaining;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    Kind m_kind = Kind::StatusNotifier;
    bool m_shown = false;
    TrayWatcher m_tray;
};
