#include "PanelWindow.h"

#include "PopupPlacement.h"
#include "views/KeyboardNavigation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// A click on the tray icon lands this soon after the popup lost the focus to it.
constexpr qint64 kSameClickMs = 300;

constexpr Qt::WindowFlags kPopupFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

} // namespace

PanelWindow::PanelWindow(QWidget* panel, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
{
    m_panel->setWindowFlags(kPopupFlags);
    m_panel->installEventFilter(this);
}

void PanelWindow::setMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Changing the flags hides the window; callers show it again.
    m_panel->setWindowFlags(mode == Mode::Popup ? kPopupFlags : Qt::WindowFlags(Qt::Window));
}

void PanelWindow::fitToContent(const QScreen* screen)
{
    // Never taller than the screen: the panel's list gives way and scrolls instead.
    if (screen)
        m_panel->setMaximumHeight(screen->availableGeometry().height());
    if (QLayout* layout = m_panel->layout())
        layout->activate();
    const int width = m_panel->width();
    m_panel->resize(width, m_panel->hasHeightForWidth() ? m_panel->heightForWidth(width)
                                                        : m_panel->sizeHint().height());
}

void PanelWindow::toggleBeside(const QRect& anchor)
{
    if (m_panel->isVisible() && m_mode == Mode::Popup) {
        hide();
        return;
    }
    if (m_sinceFocusLost.isValid() && m_sinceFocusLost.elapsed() < kSameClickMs)
        return;
    showBeside(anchor);
}

void PanelWindow::showBeside(const QRect& anchor)
{
    setMode(Mode::Popup);
    m_anchor = anchor;
    fitToContent(anchorScreen());
    placeBesideAnchor();
    present();
}

const QScreen* PanelWindow::anchorScreen() const
{
    if (const QScreen* screen = QGuiApplication::screenAt(m_anchor.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

void PanelWindow::placeBesideAnchor()
{
    if (const QScreen* screen = anchorScreen())
        m_panel->move(popupPosition(m_panel->size(), m_anchor, screen->availableGeometry()));
}

void PanelWindow::grabPointer()
{
    // Only X11 grants a grab to a window that is no Qt::Popup, and only once it is mapped (it is
    // when it becomes active); while it lasts, clicks anywhere come to the panel, which closes on
    // one outside itself.
    if (QGuiApplication::platformName() == u"xcb" && m_panel->windowHandle())
        m_panel->windowHandle()->setMouseGrabEnabled(true);
}

void PanelWindow::showAsWindow()
{
    if (!m_panel->isVisible() || m_mode != Mode::Window) {
        setMode(Mode::Window);
        fitToContent(m_panel->screen());
    }
    // A window that Escape minimised comes back as it was.
    m_panel->setWindowState(m_panel->windowState() & ~Qt::WindowMinimized);
    present();
}

void PanelWindow::present()
{
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    // Keyboard users start inside the panel, on its first control, and see where they are.
    QWidget* focused = m_panel->focusWidget();
    if (!focused || !focused->isVisible() || !focused->isEnabled())
        focusNextControlInReadingOrder(m_panel, true);
}

void PanelWindow::hide()
{
    if (m_panel->windowHandle())
        m_panel->windowHandle()->setMouseGrabEnabled(false);
    m_panel->hide();
}

void PanelWindow::putAway()
{
    if (m_mode == Mode::Popup || m_trayShown)
        hide();
    else
        m_panel->showMinimized();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Q_EMIT openChanged(event->type() == QEvent::Show);
    if (watched != m_panel || !m_panel->isVisible())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        // A popup that grows or shrinks while open (a refresh ends) stays beside its anchor and
        // on the screen.
        if (m_mode == Mode::Popup)
            placeBesideAnchor();
        break;
    case QEvent::WindowActivate:
        if (m_mode == Mode::Popup)
            grabPointer();
        break;
    case QEvent::WindowDeactivate:
        if (m_mode == Mode::Popup) {
            m_sinceFocusLost.start();
            hide();
        }
        break;
    case QEvent::MouseButtonPress:
        if (m_mode == Mode::Popup &&
            !m_panel->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
            m_sinceFocusLost.start();
            hide();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            putAway();
        break;
    case QEvent::Close:
        // Only the close button's: Qt's quit closes every window first and stops at a refusal.
        if (m_mode == Mode::Window && event->spontaneous()) {
            event->ignore();
            putAway();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
