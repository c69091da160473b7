#pragma once
// Shows the model's alerts through the desktop's notification server (org.freedesktop.Notifications
// on the session bus). Calls are asynchronous: nothing waits for the server. Alerts raised before
// the server is on the bus (at login) wait in memory and go out once it appears; any other
// failure is logged once. An account's alerts raised together share one notification, led by the
// most pressing; a newer alert about the same window or credit replaces the older one on screen;
// clicking an alert (its "Open Meterly" action) asks for the panel.

#include "model/AlertPlan.h"
#include "shared/Instant.h"

#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kDesktopEntry = QStringLiteral("dev.meterly.Meterly");

    explicit DesktopNotifier(const Clock& clock = Clock::system(), QObject* parent = nullptr);

    void show(const QList<DesktopAlert>& alerts);

    // The texts an alert is shown with.
    static QString summaryText(const DesktopAlert& alert, double now);
    static QString bodyText(const DesktopAlert& alert, double now);

Q_SIGNALS:
    void openRequested();

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onClosed(uint id, uint reason);

private:
    // Alerts grouped by account, in the order they came, the critical ones first in each group.
    static QList<QList<DesktopAlert>> byAccount(const QList<DesktopAlert>& alerts);
    // The leading alert's body, then a line for each other alert of the group.
    static QString groupBodyText(const QList<DesktopAlert>& group, double now);
    void askForCapabilities();
    void notify(const QList<DesktopAlert>& group);
    // Keeps the latest alert per replace key until it can be shown.
    void keepWaiting(const QList<DesktopAlert>& group);
    void keepUntilTheServerAppears(const QList<DesktopAlert>& group);
    void deliverWaiting();

    const Clock& m_clock;
    bool m_connected = false;
    bool m_failureLogged = false;
    // Whether the server reads bodies as markup; unknown until it has said.
    std::optional<bool> m_bodyMarkup;
    bool m_askingForCapabilities = false;
    // The server's id of the latest notification per replace key, and the ids that are ours.
    QHash<QString, uint> m_idByKey;
    QSet<uint> m_ours;
    // Alerts raised while no server was on the bus, the latest per replace key.
    QList<DesktopAlert> m_waiting;
    QDBusServiceWatcher m_serverWatcher;
};
