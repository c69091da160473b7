#pragma once
// A StatusNotifierWatcher on the session bus with a host registered, as a KDE or AppIndicator
// session has: with it Qt gives `meterly` a tray icon, so the panel stays closed.

#include <QDBusAbstractAdaptor>
#include <QStringList>

class FakeTrayWatcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Registers the watcher's name and object; false when the bus refuses them.
    static bool registerOn(QObject* owner);

    explicit FakeTrayWatcher(QObject* owner);

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);

private:
    QStringList m_items;
};
