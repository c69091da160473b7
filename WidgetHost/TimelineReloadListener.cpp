#include "TimelineReloadListener.h"

#include "platform/TimelineReloadSignal.h"

#include <QDBusConnection>

TimelineReloadListener::TimelineReloadListener(QObject* parent)
    : QObject(parent)
{
    // Without an address, libdbus would try to autolaunch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection::sessionBus().connect(
        QString(), TimelineReloadSignal::kServicePath, TimelineReloadSignal::kInterface,
        TimelineReloadSignal::kReloadSignal, this, SLOT(onReloadTimelines(QString)));
}

void TimelineReloadListener::onReloadTimelines(const QString& kind)
{
    Q_EMIT reloadRequested(kind);
}
