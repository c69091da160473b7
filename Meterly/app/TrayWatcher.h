#pragma once
// Tells when a tray would really show an icon, without asking Qt (Qt 6.4 asks the session bus
// once and keeps the answer for the whole process): a StatusNotifierWatcher with a registered
// host, or under X11 an XEmbed tray manager, the owner of the _NET_SYSTEM_TRAY_S<screen>
// selection, which announces itself to the root window with a MANAGER client message. A watcher
// on the bus says nothing yet: a bar such as waybar owns the watcher's name seconds before its
// host registers. Nothing is polled.

#include <QDBusServiceWatcher>
#include <QObject>

#include <memory>

class XEmbedTrayWatch;

class TrayWatcher : public QObject {
    Q_OBJECT
public:
    static inline const QString kNotifierWatcherService =
        QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kNotifierWatcherPath = QStringLiteral("/StatusNotifierWatcher");

    explicit TrayWatcher(QObject* parent = nullptr);
    ~TrayWatcher() override;

    bool isNotifierHostPresent() const { return m_notifierHostPresent; }
    bool isXEmbedTrayPresent() const { return m_xembedTrayPresent; }

Q_SIGNALS:
    // A status notifier host came or went: a watcher whose host registered, or one that left.
    void notifierHostChanged(bool present);
    void xembedTrayChanged(bool present);

private Q_SLOTS:
    void onHostRegistered();
    void onHostUnregistered();

private:
    void askWhetherAHostIsRegistered();
    void setNotifierHostPresent(bool present);
    void setXEmbedTrayPresent(bool present);

    QDBusServiceWatcher m_watcher;
    std::unique_ptr<XEmbedTrayWatch> m_xembed;
    bool m_notifierHostPresent = false;
    bool m_xembedTrayPresent = false;
    // Answers to a question asked before the watcher changed are stale.
    quint64 m_question = 0;
};
