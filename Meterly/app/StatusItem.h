#pragma once
// Meterly in the tray: the terminal symbol with the status label as tool tip, a click that asks
// for the panel, and a menu ("Open Meterly", "Sync all", "Quit") for trays that only open menus.
//
// Qt picks StatusNotifierItem or XEmbed once, when the icon is built, and only StatusNotifierItem
// when a watcher is registered; so the icon is built again whenever org.kde.StatusNotifierWatcher
// appears, and a tray that starts after Meterly still gets it.

#include <QDBusServiceWatcher>
#include <QMenu>
#include <QObject>
#include <QRect>
#include <memory>

class QSystemTrayIcon;

class StatusItem : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(QObject* parent = nullptr);
    ~StatusItem() override;

    void setLabel(const QString& label);
    QString label() const { return m_label; }

    // Whether some tray can show the icon now.
    static bool isTrayAvailable();
    // Where the tray shows the icon; empty where it does not say (StatusNotifierItem).
    QRect geometry() const;
    QSystemTrayIcon* trayIcon() const { return m_icon.get(); }

    // Builds the tray icon afresh.
    void rebuild();

Q_SIGNALS:
    // A plain click on the icon.
    void clicked();
    void openRequested();
    void syncRequested();
    void quitRequested();

private:
    QString m_label;
    QMenu m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QDBusServiceWatcher m_watcher;
};
