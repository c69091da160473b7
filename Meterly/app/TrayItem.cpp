/*
 * Shows the menu and icon in whichever kind of tray turns up, and reports through shownChanged
 * when that tray comes or goes. Both TrayWatcher signals lead to followTray, which builds the
 * QSystemTrayIcon at the first tray and from then on follows that kind alone. Tool tip and picture
 * are kept here as well, so they can be set before an icon exists.
 */
#include "TrayItem.h"

#include "views/MenuBarStatusIcon.h"
#include "views/TrayIconArt.h"

#include <QSystemTrayIcon>

TrayItem::TrayItem(QObject* parent)
    : QObject(parent)
    , m_toolTip(MenuBarStatusIcon(std::nullopt).toolTip())
{
    m_menu.addAction(QStringLiteral("Open Meterly"), this, &TrayItem::openRequested);
    m_menu.addAction(QStringLiteral("Sync all"), this, &TrayItem::syncRequested);
    m_menu.addSeparator();
    m_menu.addAction(QStringLiteral("Quit"), this, &TrayItem::quitRequested);
    showRemaining(std::nullopt);

    // The watcher may have found a tray while it was being constructed, before these connections
    // existed, hence the direct call after them.
    connect(&m_tray, &TrayWatcher::notifierHostChanged, this, &TrayItem::followTray);
    connect(&m_tray, &TrayWatcher::xembedTrayChanged, this, &TrayItem::followTray);
    followTray();
}

TrayItem::~TrayItem() = default;

void TrayItem::followTray()
{
    if (!m_icon) {
        // Qt asks for a status notifier host right now: prefer it, as Qt would.
        if (m_tray.isNotifierHostPresent())
            buildIcon(Kind::StatusNotifier);
        else if (m_tray.isXEmbedTrayPresent())
            buildIcon(Kind::XEmbed);
        else
            return;
    }
    // The kind stays as first chosen: an item built for XEmbed ignores a notifier host that comes
    // later.
    const bool shown = m_kind == Kind::StatusNotifier ? m_tray.isNotifierHostPresent()
                                                      : m_tray.isXEmbedTrayPresent();
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Hiding takes the item off the bus, so a host that comes back gets one fresh registration.
    if (m_kind == Kind::StatusNotifier)
        m_icon->setVisible(shown);
    Q_EMIT shownChanged(shown);
}

void TrayItem::buildIcon(Kind kind)
{
    m_kind = kind;
    m_icon = std::make_unique<QSystemTrayIcon>(m_iconArt);
    m_icon->setToolTip(m_toolTip);
    m_icon->setContextMenu(&m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT clicked();
            });
    // A notifier item is made visible by followTray instead, which sees m_shown still false after
    // the build.
    if (kind == Kind::XEmbed)
        m_icon->show();
}

void TrayItem::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    if (m_icon)
        m_icon->setToolTip(toolTip);
}

void TrayItem::showRemaining(std::optional<qint64> remaining)
{
    // An absent value is also what m_drawnRemaining starts with, so m_iconDrawn is needed to let
    // the first call draw the plain symbol.
    if (m_iconDrawn && m_drawnRemaining == remaining)
        return;
    m_iconDrawn = true;
    m_drawnRemaining = remaining;
    m_iconArt = remaining ? TrayIconArt::gauge(*remaining) : TrayIconArt::glyph();
    if (m_icon)
        m_icon->setIcon(m_iconArt);
}

QRect TrayItem::geometry() const
{
    return m_icon ? m_icon->geometry() : QRect();
}
