#pragma once
// Tells when a tray exists, without asking Qt (Qt 6.4 asks the session bus once and keeps the
// answer for the whole process): a StatusNotifierWatcher on the session bus, or under X11 an
// XEmbed tray manager, the owner of the _NET_SYSTEM_TRAY_S<screen> selection, which announces
// itself to the root window with a MANAGER client message. Nothing is polled.

#include <QDBusServiceWatcher>
#include <QObject>

#include <memory>

class XEmbedTrayWatch;

class TrayWatcher : public QObject {
    Q_OBJECT
public:
    static inline const QString kNotifierWatcherService =
        QStringLiteral("org.kde.StatusNotifierWatcher");

    explicit TrayWatcher(QObject* parent = nullptr);
    ~TrayWatcher() override;

    bool isTrayPresent() const { return m_notifierWatcherPresent || m_xembedTrayPresent; }

Q_SIGNALS:
    // Some tray exists now where none did.
    void trayAppeared();

private:
    void setNotifierWatcherPresent(bool present);
    void setXEmbedTrayPresent();

    QDBusServiceWatcher m_watcher;
    std::unique_ptr<XEmbedTrayWatch> m_xembed;
    bool m_notifierWatcherPresent = false;
    bool m_xembedTrayPresent = false;
};
