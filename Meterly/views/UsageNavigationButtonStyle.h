#pragma once
// The week navigator's arrow buttons: the button's symbol (its icon's name, a SymbolIcon.h name)
// centred in a 23 × 23 circle, periwinkle on a faint disc at rest, primary on indigo and scaled
// to 0.94 while pressed; the buttons usageNavigationButton() makes move between the two on a
// 0.22 s spring (at once when the desktop asks for reduced motion). A disabled button looks the
// same and ignores clicks.

#include <QProxyStyle>

class QPushButton;

class UsageNavigationButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance; the application owns it.
    static UsageNavigationButtonStyle* instance();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    UsageNavigationButtonStyle();
};

// A button showing `symbolName` in UsageNavigationButtonStyle, named for tooltips and screen
// readers by `label`.
QPushButton* usageNavigationButton(const QString& symbolName, const QString& label,
                                   QWidget* parent = nullptr);
