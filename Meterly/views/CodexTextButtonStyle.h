#pragma once
// The panel's plain text buttons ("Accounts", "Quit"): the label alone, secondary while at rest and
// periwinkle while pressed, padded 8 × 6; the whole padded rectangle takes the click.
//
//     QPushButton* quit = codexTextButton("Quit", footer);

#include "PushButtonStyle.h"

class QPushButton;

class CodexTextButtonStyle : public PushButtonStyle {
    Q_OBJECT
public:
    // The one instance; the application owns it.
    static CodexTextButtonStyle* instance();

private:
    void drawButton(const QStyleOptionButton& button, QPainter* painter,
                    const QWidget* widget) const override;
    QSize buttonSize(const QSize& contents) const override;

    CodexTextButtonStyle();
};

// A push button in captionFont() drawn by CodexTextButtonStyle.
QPushButton* codexTextButton(const QString& text, QWidget* parent = nullptr);
