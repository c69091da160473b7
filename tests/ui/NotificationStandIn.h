#pragma once
// A stand-in for the desktop's notification server: owns org.freedesktop.Notifications on the
// real session bus through a connection of its own, records every Notify call, and sends
// ActionInvoked as a server does when the user clicks.

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

struct ReceivedNotification {
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    // The id the stand-in answered with.
    uint id = 0;
};

class NotificationStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationStandIn();
    ~NotificationStandIn() override;

    // False when there is no session bus or the name is taken.
    bool isServing() const { return m_serving; }
    const QList<ReceivedNotification>& received() const { return m_received; }
    void invokeAction(uint id, const QString& action);

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();

private:
    QDBusConnection m_bus;
    bool m_serving = false;
    uint m_lastId = 0;
    QList<ReceivedNotification> m_received;
};
