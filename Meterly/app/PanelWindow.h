#pragma once
// Puts the panel on screen: as a frameless popup beside the tray icon that closes when it loses
// the focus or, under X11, on a click anywhere outside it (the bare root window takes no focus);
// or, on a desktop without a tray, as an ordinary window; either no taller than the screen's
// available area. Escape closes the popup; the window's
// Escape and close button minimise it, or hide it while a tray shows the icon, so that Meterly
// never runs on unseen. Each opens with the keyboard focus on its first control.

#include <QElapsedTimer>
#include <QObject>
#include <QRect>

class QScreen;
class QWidget;

class PanelWindow : public QObject {
    Q_OBJECT
public:
    enum class Mode { Popup, Window };

    explicit PanelWindow(QWidget* panel, QObject* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Opens the popup beside `anchor`, or closes it when it is open. The click on the tray icon
    // that has just taken the focus from the popup (and so closed it) does not open it again.
    void toggleBeside(const QRect& anchor);
    void showBeside(const QRect& anchor);
    void showAsWindow();
    void hide();
    // Whether a tray shows the icon, to bring the hidden window back from.
    void setTrayShown(bool shown) { m_trayShown = shown; }

Q_SIGNALS:
    // The panel came on screen or left it, however that happened.
    void openChanged(bool open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMode(Mode mode);
    void present();
    void fitToContent(const QScreen* screen);
    const QScreen* anchorScreen() const;
    void placeBesideAnchor();
    void putAway();
    void grabPointer();

    QWidget* m_panel;
    Mode m_mode = Mode::Popup;
    QRect m_anchor;
    QElapsedTimer m_sinceFocusLost;
    bool m_trayShown = false;
};
