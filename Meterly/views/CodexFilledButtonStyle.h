#pragma once
// The panel's button for the one action a question asks for ("Use Reset Credit"): white label on
// a filled indigo capsule, darker while pressed, faded while disabled, with a periwinkle ring
// around it while it has the keyboard focus. Beside it, Cancel stays a plain text button.
//
//     QPushButton* confirm = codexFilledButton("Use Reset Credit", question);

#include "PushButtonStyle.h"

class QPushButton;

class CodexFilledButtonStyle : public PushButtonStyle {
    Q_OBJECT
public:
    // The one instance; the application owns it.
    static CodexFilledButtonStyle* instance();

private:
    void drawButton(const QStyleOptionButton& button, QPainter* painter,
                    const QWidget* widget) const override;
    QSize buttonSize(const QSize& contents) const override;

    CodexFilledButtonStyle();
};

// A push button in a semibold captionFont() drawn by CodexFilledButtonStyle.
QPushButton* codexFilledButton(const QString& text, QWidget* parent = nullptr);
