/*
 * Turns alerts into Notify calls on the session bus, one call per account group. A group goes out
 * only when m_bodyMarkup has a value; until then notify puts it in m_waiting and asks for the
 * server's capabilities, and the reply sets the value and sends what waited through notify again.
 * A call that finds no server puts its group back in m_waiting, and a server that registers later
 * starts the same round anew. The ids the server returns are kept, so that later alerts can
 * replace a notification and clicks on it can be recognised.
 */
#include "DesktopNotifier.h"

#include "shared/OutsideText.h"

#include "shared/LocalizedText.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// These are uchar because the urgency hint is a D-Bus byte; an int would go out as a 32-bit
// integer.
constexpr uchar kNormalUrgency = 1;
constexpr uchar kCriticalUrgency = 2;
// The server's default time-out.
constexpr int kServerExpiry = -1;

QDBusConnection sessionBus()
{
    return QDBusConnection::sessionBus();
}

bool hasSessionBus()
{
    // Without an address, libdbus would try to autolaunch a bus of its own.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && sessionBus().isConnected();
}

QString resetText(double resetsAt, double now)
{
    const auto calendar = currentCalendar();
    return timeOfDayText(resetsAt, now, *calendar) + QStringLiteral(" (") +
           relativeTimeText(resetsAt, now) + QLatin1Char(')');
}

} // namespace

DesktopNotifier::DesktopNotifier(const Clock& clock, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
{
    // Without a bus there is nothing to watch or ask, and show returns early by the same test.
    if (!hasSessionBus())
        return;
    m_serverWatcher.setConnection(sessionBus());
    m_serverWatcher.setWatchMode(QDBusServiceWatcher::WatchForRegistration);
    m_serverWatcher.addWatchedService(kService);
    // A server that comes (back) may read markup differently; what waited goes out once it says.
    connect(&m_serverWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        m_bodyMarkup.reset();
        askForCapabilities();
    });
    askForCapabilities();
}

QString DesktopNotifier::summaryText(const DesktopAlert& alert, double now)
{
    // groupBodyText cuts the account name together with this separator, or with the ": " of a
    // blocked alert, off the front of a summary. A change to either text has to be made there too.
    const QString separator = QStringLiteral(" \u00B7 ");
    // Names and titles come from outside: nothing in them may act on the notification server.
    const QString account = oneLineText(alert.accountName);
    const QString window = account + separator + oneLineText(alert.windowTitle);
    switch (alert.kind) {
    case DesktopAlert::Kind::lowRemaining:
        return window + QStringLiteral(": %1% left").arg(alert.remainingPercent);
    case DesktopAlert::Kind::runsOut:
        return window + QStringLiteral(": runs out at ") +
               timeOfDayText(alert.runsOutAt, now, *currentCalendar());
    case DesktopAlert::Kind::creditExpiry:
        if (alert.creditCount > 1)
            return account + separator +
                   QStringLiteral("%1 reset credits expire, the first ").arg(alert.creditCount) +
                   relativeTimeText(alert.resetsAt, now);
        return account + separator + QStringLiteral("Reset credit expires ") +
               relativeTimeText(alert.resetsAt, now);
    case DesktopAlert::Kind::windowReset:
        return window + QStringLiteral(" has reset: %1% left").arg(alert.remainingPercent);
    case DesktopAlert::Kind::blocked:
        // A blocked alert must carry a block, since it is read here without a check.
        return account + QStringLiteral(": ") + blockReasonText(alert.block->reason);
    }
    // Each kind returns from its own case, so a new kind needs a case here and in bodyText before
    // an alert of that kind may arrive.
    Q_UNREACHABLE();
}

QString DesktopNotifier::bodyText(const DesktopAlert& alert, double now)
{
    switch (alert.kind) {
    case DesktopAlert::Kind::lowRemaining:
        return QStringLiteral("Resets ") + resetText(alert.resetsAt, now);
    case DesktopAlert::Kind::runsOut:
        return QStringLiteral("At this pace, before it resets ") + resetText(alert.resetsAt, now);
    case DesktopAlert::Kind::creditExpiry:
        return QStringLiteral("Expires ") +
               completeDateTimeText(alert.resetsAt, *currentCalendar());
    case DesktopAlert::Kind::windowReset:
        return QStringLiteral("Resets next ") + resetText(alert.resetsAt, now);
    case DesktopAlert::Kind::blocked:
        // An end of the block that is absent or already past gives the text without a time.
        if (alert.block->until && *alert.block->until > now)
            return QStringLiteral("Codex can be used again ") + resetText(*alert.block->until, now);
        return QStringLiteral("Codex says this account may not be used now");
    }
    Q_UNREACHABLE();
}

void DesktopNotifier::show(const QList<DesktopAlert>& alerts)
{
    if (alerts.isEmpty() || !hasSessionBus())
        return;
    // Done on the first call that has alerts and a bus. The SLOT texts are matched at run time, so
    // a renamed slot or a changed argument type still compiles but no longer receives the signal.
    if (!m_connected) {
        m_connected = true;
        sessionBus().connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                             SLOT(onActionInvoked(uint, QString)));
        sessionBus().connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"),
                             this, SLOT(onClosed(uint, uint)));
    }
    for (const QList<DesktopAlert>& group : byAccount(alerts))
        notify(group);
}

void DesktopNotifier::askForCapabilities()
{
    // The exchange sets the flag and returns its old value, so however many groups arrive before
    // the reply, a single call is on its way and its answer serves them all.
    if (std::exchange(m_askingForCapabilities, true))
        return;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    // Being a child of the notifier, the watcher goes with it, and a late reply cannot reach a
    // destroyed object.
    auto* watcher = new QDBusPendingCallWatcher(sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                m_askingForCapabilities = false;
                const QDBusPendingReply<QStringList> reply = *finished;
                // Without a server the alerts wait for it, and it is asked when it comes.
                if (reply.isError() && reply.error().type() == QDBusError::ServiceUnknown)
                    return;
                // Any other error counts as "no markup". The optional gets a value either way, so
                // the alerts do not wait for an answer that will not come.
                m_bodyMarkup =
                    !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
                // Has to follow the assignment: with m_bodyMarkup still empty, notify would put
                // the groups straight back into m_waiting.
                deliverWaiting();
            });
}

QList<QList<DesktopAlert>> DesktopNotifier::byAccount(const QList<DesktopAlert>& alerts)
{
    QList<QList<DesktopAlert>> groups;
    // A group is created with its first alert, so none is empty and constFirst is valid here and
    // in notify. For example, alerts for A, B and A again, the last one critical, give two groups:
    // A with the critical alert first, then B.
    for (const DesktopAlert& alert : alerts) {
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
            return g.constFirst().accountName == alert.accountName;
        });
        if (group == groups.end())
            groups.append({alert});
        else
            group->append(alert);
    }
    // The most pressing alert leads its account's notification.
    for (auto& group : groups)
        std::stable_partition(group.begin(), group.end(),
                              [](const DesktopAlert& a) { return a.critical; });
    return groups;
}

QString DesktopNotifier::groupBodyText(const QList<DesktopAlert>& group, double now)
{
    QStringList lines{bodyText(group.constFirst(), now)};
    // Cleaned with oneLineText just as in summaryText, or the prefix would not match a name that
    // the cleaning changes.
    const QString prefix = oneLineText(group.constFirst().accountName);
    for (const DesktopAlert& alert : group.mid(1)) {
        QString summary = summaryText(alert, now);
        // The account is named once, in the summary.
        for (const QString& separator : {QStringLiteral(" \u00B7 "), QStringLiteral(": ")}) {
            // For the account "Work", "Work · Weekly: 20% left" becomes "Also: Weekly: 20% left".
            // The loop stops after one cut, so the rest of the summary keeps its own separators.
            if (summary.startsWith(prefix + separator)) {
                summary.remove(0, prefix.size() + separator.size());
                break;
            }
        }
        lines.append(QStringLiteral("Also: ") + summary);
    }
    return lines.join(QLatin1Char('\n'));
}

void DesktopNotifier::notify(const QList<DesktopAlert>& group)
{
    // A body that the server reads as markup must carry names as text, not as markup.
    if (!m_bodyMarkup) {
        keepWaiting(group);
        // Does nothing while a question is on its way; otherwise it asks again, as after an
        // earlier one that found no server.
        askForCapabilities();
        return;
    }
    const DesktopAlert& alert = group.constFirst();
    const double now = m_clock.now();
    QString body = groupBodyText(group, now);
    // The summary is left as it is, because the notification specification allows markup in the
    // body only.
    if (*m_bodyMarkup)
        body = body.toHtmlEscaped();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), kDesktopEntry},
        {QStringLiteral("urgency"),
         QVariant::fromValue(alert.critical ? kCriticalUrgency : kNormalUrgency)}};
    // One action: servers that show the default one as a button would otherwise show two
    // buttons, and screen readers read two, with the same name.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open Meterly")};
    // The order and the C++ types of these arguments make up the D-Bus signature of Notify, so the
    // id must stay a uint. An id of 0 asks for a new notification; if the leading alert's key was
    // last answered with 7, sending 7 replaces that one on screen.
    call << QStringLiteral("Meterly") << m_idByKey.value(alert.replaceKey, 0u) << kDesktopEntry
         << summaryText(alert, now) << body << actions << hints << kServerExpiry;

    // The callback holds its own copy of the group, as the caller's list is gone by the time the
    // reply arrives.
    auto* watcher = new QDBusPendingCallWatcher(sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                if (reply.isError() && reply.error().type() == QDBusError::ServiceUnknown) {
                    keepUntilTheServerAppears(group);
                    return;
                }
                // Alerts that fail for another reason than a missing server are dropped, not kept
                // for later.
                if (reply.isError()) {
                    if (!std::exchange(m_failureLogged, true))
                        qInfo("Desktop notifications are unavailable: %s",
                              qPrintable(reply.error().message()));
                    return;
                }
                // Stored under the leading alert's key, the same key that the next call looks up
                // for the id to replace.
                m_idByKey.insert(group.constFirst().replaceKey, reply.value());
                m_ours.insert(reply.value());
            });
}

void DesktopNotifier::keepWaiting(const QList<DesktopAlert>& group)
{
    // An older waiting alert with the same key goes first, so "20% left" followed by "10% left"
    // for one window leaves just the second, at the end of the list.
    for (const DesktopAlert& alert : group)
        m_waiting.removeIf(
            [&](const DesktopAlert& waiting) { return waiting.replaceKey == alert.replaceKey; });
    m_waiting.append(group);
}

void DesktopNotifier::keepUntilTheServerAppears(const QList<DesktopAlert>& group)
{
    // Queued before the check below, because deliverWaiting sends only what is in m_waiting.
    keepWaiting(group);
    // The server may have come while the call was on its way.
    const QDBusConnectionInterface* bus = sessionBus().interface();
    if (bus && bus->isServiceRegistered(kService))
        deliverWaiting();
}

void DesktopNotifier::deliverWaiting()
{
    // The list is emptied before the loop, because notify may add groups to m_waiting again.
    // Grouping anew lets alerts from separate show calls share their account's notification.
    const QList<DesktopAlert> waiting = std::exchange(m_waiting, {});
    for (const QList<DesktopAlert>& group : byAccount(waiting))
        notify(group);
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    // The signal also reports clicks on other programs' notifications, so the id must be one of
    // ours. "default" is the action key that notify sends.
    if (m_ours.contains(id) && action == QLatin1String("default"))
        Q_EMIT openRequested();
}

void DesktopNotifier::onClosed(uint id, uint)
{
    // Ids of other programs' notifications arrive here too, and removing one that is not in the
    // set changes nothing.
    m_ours.remove(id);
}
