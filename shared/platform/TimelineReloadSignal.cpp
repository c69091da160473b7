#include "TimelineReloadSignal.h"

#include <QDBusConnection>
#include <QDBusMessage>

void TimelineReloadSignal::send(const QString& kind)
{
    // Without an address, libdbus would try to autolaunch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createSignal(kServicePath, kInterface, kReloadSignal);
    message << kind;
    bus.send(message);
}
