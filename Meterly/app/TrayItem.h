#pragma once
// Meterly in the tray: the terminal symbol (or the remaining-share gauge) with the status label as
// tool tip, a click that asks for the panel, and a menu ("Open Meterly", "Sync all", "Quit") for
// trays that only open menus.
//
// The QSystemTrayIcon is built only once a tray exists (TrayWatcher), because Qt decides between
// StatusNotifierItem and XEmbed when it first builds one and keeps that answer; a tray that comes
// up after Meterly gets the icon then, and a StatusNotifierWatcher that restarts gets it again.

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

    void setLabel(const QString& label);
    QString label() const { return m_label; }

    // The gauge for a remaining percentage, or the plain symbol when absent. Drawn again only
    // when the value changes.
    void showRemaining(std::optional<qint64> remaining);
    const QIcon& icon() const { return m_iconArt; }

    // Where the tray shows the icon; empty where it does not say (StatusNotifierItem) or while
    // there is no tray.
    QRect geometry() const;
    // Null until a tray exists.
    QSystemTrayIcon* trayIcon() const { return m_icon.get(); }

Q_SIGNALS:
    // A plain click on the icon.
    void clicked();
    void openRequested();
    void syncRequested();
    void quitRequested();

private:
    void buildIcon();

    QString m_label;
    QMenu m_menu;
    QIcon m_iconArt;
    bool m_iconDrawn = false;
    std::optional<qint64> m_drawnRemaining;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    TrayWatcher m_tray;
};
