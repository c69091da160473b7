/*
 * Keeps one tray icon with a fixed menu and turns clicks and menu choices into signals. The
 * constructor fills the menu, listens for the status notifier watcher on the session bus, then
 * builds the first icon. Each rebuild makes a new QSystemTrayIcon from the kept label and menu, so
 * a pointer from trayIcon() lasts only until the next one.
 */
#include "StatusItem.h"

#include "MenuBarStatusIcon.h"

#include <QDBusConnection>
#include <QSystemTrayIcon>

StatusItem::StatusItem(QObject* parent)
    : QObject(parent)
    , m_label(MenuBarStatusIcon(std::nullopt).accessibleLabel())
    , m_watcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
                QDBusServiceWatcher::WatchForRegistration)
{
    m_menu.addAction(QStringLiteral("Open Meterly"), this, &StatusItem::openRequested);
    m_menu.addAction(QStringLiteral("Sync all"), this, &StatusItem::syncRequested);
    m_menu.addSeparator();
    m_menu.addAction(QStringLiteral("Quit"), this, &StatusItem::quitRequested);
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusItem::rebuild);
    rebuild();
}

StatusItem::~StatusItem() = default;

bool StatusItem::isTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusItem::rebuild()
{
    // The old icon goes before the new one is made, so two never stand in the tray together.
    m_icon.reset();
    m_icon = std::make_unique<QSystemTrayIcon>(MenuBarStatusIcon::icon());
    m_icon->setToolTip(m_label);
    m_icon->setContextMenu(&m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT clicked();
            });
    m_icon->show();
}

void StatusItem::setLabel(const QString& label)
{
    m_label = label;
    m_icon->setToolTip(label);
}

QRect StatusItem::geometry() const
{
    return m_icon->geometry();
}
