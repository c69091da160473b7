#pragma once
// A stand-in for the desktop's notification server: owns org.freedesktop.Notifications on the
// real session bus through a connection of its own, records every Notify call, and sends
// ActionInvoked as a server does when the user clicks. Only calls from this process's session
// connection are recorded: test processes running beside this one may send their own.

#include <QDBusConnection>
#include <QDBusContext>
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

class NotificationStandIn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    NotificationStandIn();
    ~NotificationStandIn() override;

    // Takes the server's name; false when there is no session bus or another process holds it.
    bool serve();
    const QList<ReceivedNotification>& received() const { return m_received; }
    void invokeAction(uint id, const QString& action);
    // Whether it says it reads bodies as markup, as most servers do.
    void setBodyMarkup(bool bodyMarkup) { m_bodyMarkup = bodyMarkup; }

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();

private:
    QDBusConnection m_bus;
    bool m_bodyMarkup = false;
    bool m_serving = false;
    uint m_lastId = 0;
    QList<ReceivedNotification> m_received;
};
