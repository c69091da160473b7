/*
 * Takes the tray watcher's name on the session bus and records the items that register with it.
 */
#include "FakeTrayWatcher.h"

#include <QDBusConnection>

bool FakeTrayWatcher::registerOn(QObject* owner)
{
    // The owner becomes the adaptor's parent: it deletes the adaptor, and registering the owner
    // below exports it.
    new FakeTrayWatcher(owner);
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) &&
           bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), owner);
}

FakeTrayWatcher::FakeTrayWatcher(QObject* owner)
    : QDBusAbstractAdaptor(owner)
{
}

void FakeTrayWatcher::RegisterStatusNotifierItem(const QString& service)
{
    m_items.append(service);
    Q_EMIT StatusNotifierItemRegistered(service);
}

void FakeTrayWatcher::RegisterStatusNotifierHost(const QString&) {}
