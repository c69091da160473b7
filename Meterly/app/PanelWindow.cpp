#include "PanelWindow.h"

#include "PopupPlacement.h"
#include "views/KeyboardNavigation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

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

void PanelWindow::fitToContent()
{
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
    fitToContent();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_panel->move(popupPosition(m_panel->size(), anchor, screen->availableGeometry()));
    present();
}

void PanelWindow::showAsWindow()
{
    if (!m_panel->isVisible() || m_mode != Mode::Window) {
        setMode(Mode::Window);
        fitToContent();
    }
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
    m_panel->hide();
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        Q_EMIT openChanged(event->type() == QEvent::Show);
    if (watched == m_panel && m_panel->isVisible()) {
        if (event->type() == QEvent::WindowDeactivate && m_mode == Mode::Popup) {
            m_sinceFocusLost.start();
            hide();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hide();
        }
    }
    return QObject::eventFilter(watched, event);
}
