/*
 * Follows two independent signs of a tray and emits a signal only when one of them changes. On the
 * session bus, TrayWatcher listens to the notifier watcher's signals and asks for its host
 * property, numbering the questions so that a late answer cannot undo newer knowledge. Under xcb,
 * XEmbedTrayWatch filters Qt's native events for the tray selection's owner and reports through a
 * callback. Both halves subscribe first and ask for the present state afterwards, so a change in
 * between is not lost.
 */
#include "TrayWatcher.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>

namespace {

// The screen of DISPLAY ("host:display.screen"), which Qt's connection opened.
int defaultScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    // A dot before the colon belongs to the host name. ":0.1" has its dot after the colon and
    // gives 1; ":0" has none, so -1 < 0 gives 0; "a.b:0" has it at 1, before the colon at 3, and
    // gives 0.
    if (dot < display.lastIndexOf(':'))
        return 0;
    return display.mid(dot + 1).toInt();
}

} // namespace

// The XEmbed half: reads the selection's owner once, then follows MANAGER announcements and the
// destruction of the owner's window.
class XEmbedTrayWatch : public QAbstractNativeEventFilter {
public:
    // `onChange` runs when a tray manager announces itself or its window goes.
    explicit XEmbedTrayWatch(std::function<void(bool)> onChange);
    ~XEmbedTrayWatch() override;

    bool isTrayPresent() const { return m_owner != XCB_WINDOW_NONE; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_atom_t atom(const QByteArray& name) const;
    void watchOwner(xcb_window_t owner);
    void addToEventMask(xcb_window_t window);

    std::function<void(bool)> m_onChange;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_window_t m_owner = XCB_WINDOW_NONE;
};

XEmbedTrayWatch::XEmbedTrayWatch(std::function<void(bool)> onChange)
    : m_onChange(std::move(onChange))
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without an X11 connection the object stays inert: m_connection is null, no filter is
    // installed and no tray is ever present.
    if (!x11)
        return;
    m_connection = x11->connection();
    const int screenNumber = defaultScreenNumber();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // Stops at the last screen even if the number is too high, so that screens.data stays valid
    // for the root window below.
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    m_manager = atom("MANAGER");
    m_selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));
    // The announcement goes to the root window.
    addToEventMask(screens.data->root);
    // Installed before the owner is read: a manager that announces itself meanwhile is still seen
    // once its event is delivered.
    QCoreApplication::instance()->installNativeEventFilter(this);

    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    // This only records the owner and does not run the callback; whoever constructs the watch
    // reads isTrayPresent() afterwards.
    if (owner)
        watchOwner(owner->owner);
    free(owner);
}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    // With no connection the filter was never installed, and the application object may already be
    // gone at exit.
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

xcb_atom_t XEmbedTrayWatch::atom(const QByteArray& name) const
{
    // The 0 asks the server to create the atom if nobody has yet, so it can be compared with the
    // message of a manager that starts later. This waits for the server's reply.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

void XEmbedTrayWatch::addToEventMask(xcb_window_t window)
{
    // Setting the mask replaces it: keep whatever this connection (Qt) already selected there.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    // Structure events include the DestroyNotify of an owner's window; on the root window, the
    // same mask is what managers address their MANAGER message to.
    const uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(attributes);
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    // Without the flush the request could sit in xcb's output buffer and events would be missed
    // until something else sent it.
    xcb_flush(m_connection);
}

void XEmbedTrayWatch::watchOwner(xcb_window_t owner)
{
    m_owner = owner;
    if (owner != XCB_WINDOW_NONE)
        addToEventMask(owner);
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as MANAGER messages are; it has to be
    // masked off or they would match no case.
    switch (event->response_type & ~0x80) {
    case XCB_CLIENT_MESSAGE: {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // In a MANAGER message data32[1] is the selection and data32[2] the new owner's window.
        // Checking the selection leaves out managers of other selections and of other screens'
        // trays.
        if (client->type == m_manager && client->format == 32 &&
            client->data.data32[1] == m_selection) {
            watchOwner(client->data.data32[2]);
            m_onChange(isTrayPresent());
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        // If a new manager has announced itself before the old one's window goes, m_owner already
        // names the new window and the late event changes nothing.
        if (m_owner != XCB_WINDOW_NONE && destroyed->window == m_owner) {
            m_owner = XCB_WINDOW_NONE;
            m_onChange(false);
        }
        break;
    }
    default:
        break;
    }
    // False lets Qt go on handling the event; its own XEmbed icon depends on the same
    // announcements.
    return false;
}

TrayWatcher::TrayWatcher(QObject* parent)
    : QObject(parent)
    , m_watcher(kNotifierWatcherService, QDBusConnection::sessionBus(),
                QDBusServiceWatcher::WatchForOwnerChange)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Signals from the well-known name follow whichever process owns it.
    bus.connect(kNotifierWatcherService, kNotifierWatcherPath, kNotifierWatcherService,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(onHostRegistered()));
    bus.connect(kNotifierWatcherService, kNotifierWatcherPath, kNotifierWatcherService,
                QStringLiteral("StatusNotifierHostUnregistered"), this, SLOT(onHostUnregistered()));
    connect(&m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                // Raising the number discards an answer still under way from the previous owner.
                // Presence drops to false first, so a replaced watcher gives false and then true
                // once the new one confirms a host.
                ++m_question;
                setNotifierHostPresent(false);
                if (!newOwner.isEmpty())
                    askWhetherAHostIsRegistered();
            });
    const QDBusConnectionInterface* interface = bus.interface();
    if (interface && interface->isServiceRegistered(kNotifierWatcherService))
        askWhetherAHostIsRegistered();
    if (QGuiApplication::platformName() == u"xcb") {
        // The callback holds a plain this, which is sound because m_xembed is owned here and its
        // destructor removes the filter.
        m_xembed = std::make_unique<XEmbedTrayWatch>(
            [this](bool present) { setXEmbedTrayPresent(present); });
        m_xembedTrayPresent = m_xembed->isTrayPresent();
    }
}

TrayWatcher::~TrayWatcher() = default;

void TrayWatcher::askWhetherAHostIsRegistered()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kNotifierWatcherService, kNotifierWatcherPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kNotifierWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get), this);
    // Each question takes the next number and only the latest may answer. If question 1 is pending
    // when a host registers, the number becomes 2, and a late "false" to question 1 is dropped. An
    // error reply leaves the state as it was.
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question = ++m_question](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (question == m_question && !reply.isError())
                    setNotifierHostPresent(reply.value().variant().toBool());
            });
}

void TrayWatcher::onHostRegistered()
{
    // The signal is newer than any answer still pending, so that answer must no longer count.
    ++m_question;
    setNotifierHostPresent(true);
}

void TrayWatcher::onHostUnregistered()
{
    // Another host may still be there.
    askWhetherAHostIsRegistered();
}

void TrayWatcher::setNotifierHostPresent(bool present)
{
    // Listeners hear of real changes only; a second host registering beside the first emits
    // nothing.
    if (present == m_notifierHostPresent)
        return;
    m_notifierHostPresent = present;
    Q_EMIT notifierHostChanged(present);
}

void TrayWatcher::setXEmbedTrayPresent(bool present)
{
    // One manager taking over directly from another arrives as true while already true, so no
    // signal follows.
    if (present == m_xembedTrayPresent)
        return;
    m_xembedTrayPresent = present;
    Q_EMIT xembedTrayChanged(present);
}
