#include "TrayItem.h"

#include "views/MenuBarStatusIcon.h"
#include "views/TrayIconArt.h"

#include <QSystemTrayIcon>

TrayItem::TrayItem(QObject* parent)
    : QObject(parent)
    , m_label(MenuBarStatusIcon(std::nullopt).accessibleLabel())
{
    m_menu.addAction(QStringLiteral("Open Meterly"), this, &TrayItem::openRequested);
    m_menu.addAction(QStringLiteral("Sync all"), this, &TrayItem::syncRequested);
    m_menu.addSeparator();
    m_menu.addAction(QStringLiteral("Quit"), this, &TrayItem::quitRequested);
    showRemaining(std::nullopt);

    // Once made, the icon stays: Qt registers it again by itself with a watcher that restarts.
    connect(&m_tray, &TrayWatcher::trayAppeared, this, [this] {
        if (!m_icon)
            buildIcon();
    });
    if (m_tray.isTrayPresent())
        buildIcon();
}

TrayItem::~TrayItem() = default;

void TrayItem::buildIcon()
{
    m_icon = std::make_unique<QSystemTrayIcon>(m_iconArt);
    m_icon->setToolTip(m_label);
    m_icon->setContextMenu(&m_menu);
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    Q_EMIT clicked();
            });
    m_icon->show();
}

void TrayItem::setLabel(const QString& label)
{
    m_label = label;
    if (m_icon)
        m_icon->setToolTip(label);
}

void TrayItem::showRemaining(std::optional<qint64> remaining)
{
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
