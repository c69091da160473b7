#pragma once
// Base of the panel's own button looks: draws push buttons its own way and leaves every other
// control to the application's style. Subclasses are single instances the application owns.

#include <QProxyStyle>

class QStyleOptionButton;

class PushButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const final;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const final;

protected:
    PushButtonStyle();

    virtual void drawButton(const QStyleOptionButton& button, QPainter* painter,
                            const QWidget* widget) const = 0;
    // The button's size for contents of `contents`.
    virtual QSize buttonSize(const QSize& contents) const = 0;

    // Whether the button shows keyboard focus: focused, and focus came from the keyboard.
    static bool showsKeyboardFocus(const QStyleOption& option);
};
