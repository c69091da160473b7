#include "TrayWatcher.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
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
    if (dot < display.lastIndexOf(':'))
        return 0;
    return display.mid(dot + 1).toInt();
}

} // namespace

// The XEmbed half: reads the selection's owner once, then waits for MANAGER announcements.
class XEmbedTrayWatch : public QAbstractNativeEventFilter {
public:
    // `onTray` runs when a tray manager announces itself.
    explicit XEmbedTrayWatch(std::function<void()> onTray);
    ~XEmbedTrayWatch() override;

    // Whether the selection had an owner when the watch began.
    bool trayExisted() const { return m_trayExisted; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_atom_t atom(const QByteArray& name) const;

    std::function<void()> m_onTray;
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    bool m_trayExisted = false;
};

XEmbedTrayWatch::XEmbedTrayWatch(std::function<void()> onTray)
    : m_onTray(std::move(onTray))
{
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return;
    m_connection = x11->connection();
    const int screenNumber = defaultScreenNumber();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    m_manager = atom("MANAGER");
    m_selection = atom("_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber));

    // The announcement goes to the root window with StructureNotify: add that to whatever Qt
    // already selected there, since setting the mask replaces it.
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, root), nullptr);
    const uint32_t mask =
        (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    free(attributes);
    xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);

    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
    m_trayExisted = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
}

XEmbedTrayWatch::~XEmbedTrayWatch()
{
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

xcb_atom_t XEmbedTrayWatch::atom(const QByteArray& name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

bool XEmbedTrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type == m_manager && client->format == 32 && client->data.data32[1] == m_selection)
        m_onTray();
    return false;
}

TrayWatcher::TrayWatcher(QObject* parent)
    : QObject(parent)
    , m_watcher(kNotifierWatcherService, QDBusConnection::sessionBus(),
                QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
            [this] { setNotifierWatcherPresent(true); });
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this] { setNotifierWatcherPresent(false); });
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    m_notifierWatcherPresent = bus && bus->isServiceRegistered(kNotifierWatcherService);
    if (QGuiApplication::platformName() == u"xcb") {
        m_xembed = std::make_unique<XEmbedTrayWatch>([this] { setXEmbedTrayPresent(); });
        m_xembedTrayPresent = m_xembed->trayExisted();
    }
}

TrayWatcher::~TrayWatcher() = default;

void TrayWatcher::setNotifierWatcherPresent(bool present)
{
    if (present == m_notifierWatcherPresent)
        return;
    const bool hadTray = isTrayPresent();
    m_notifierWatcherPresent = present;
    if (present && !hadTray)
        Q_EMIT trayAppeared();
}

void TrayWatcher::setXEmbedTrayPresent()
{
    if (m_xembedTrayPresent)
        return;
    const bool hadTray = isTrayPresent();
    m_xembedTrayPresent = true;
    if (!hadTray)
        Q_EMIT trayAppeared();
}
