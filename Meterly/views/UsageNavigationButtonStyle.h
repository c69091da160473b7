#pragma once
// The week navigator's arrow buttons: the button's symbol centred in a 23 × 23 circle, periwinkle
// on a faint disc at rest, primary on indigo and scaled to 0.94 while pressed; the buttons
// usageNavigationButton() makes move between the two on a 0.22 s spring (at once when the desktop
// asks for reduced motion). A disabled button looks the same and ignores clicks.

#include "PushButtonStyle.h"
#include "visuals/SymbolIcon.h"

class QPushButton;

class UsageNavigationButtonStyle : public PushButtonStyle {
    Q_OBJECT
public:
    // The one instance; the application owns it.
    static UsageNavigationButtonStyle* instance();

private:
    void drawButton(const QStyleOptionButton& button, QPainter* painter,
                    const QWidget* widget) const override;
    QSize buttonSize(const QSize& contents) const override;

    UsageNavigationButtonStyle();
};

// A button showing `symbol` in UsageNavigationButtonStyle, named for tooltips and screen
// readers by `label`.
QPushButton* usageNavigationButton(Symbol symbol, const QString& label, QWidget* parent = nullptr);
