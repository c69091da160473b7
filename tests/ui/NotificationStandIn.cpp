#include "NotificationStandIn.h"

#include <QDBusMessage>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kConnectionName = QStringLiteral("notification-stand-in");
} // namespace

NotificationStandIn::NotificationStandIn()
    : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName))
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && m_bus.isConnected())
        m_bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots);
}

bool NotificationStandIn::serve()
{
    if (!m_serving && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        m_bus.isConnected())
        m_serving = m_bus.registerService(kService);
    return m_serving;
}

NotificationStandIn::~NotificationStandIn()
{
    if (m_serving)
        m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(kConnectionName);
}

uint NotificationStandIn::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                                 const QString& summary, const QString& body,
                                 const QStringList& actions, const QVariantMap& hints, int)
{
    const uint id = replacesId != 0 ? replacesId : ++m_lastId;
    if (message().service() == QDBusConnection::sessionBus().baseService())
        m_received.append({appName, replacesId, appIcon, summary, body, actions, hints, id});
    return id;
}

QStringList NotificationStandIn::GetCapabilities()
{
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};
    if (m_bodyMarkup)
        capabilities.append(QStringLiteral("body-markup"));
    return capabilities;
}

void NotificationStandIn::invokeAction(uint id, const QString& action)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << action;
    m_bus.send(signal);
}
