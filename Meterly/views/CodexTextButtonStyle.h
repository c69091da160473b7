#pragma once
// The panel's plain text buttons ("Accounts", "Quit"): the label alone, secondary while at rest and
// periwinkle while pressed, padded 8 × 6; the whole padded rectangle takes the click.
//
//     QPushButton* quit = codexTextButton("Quit", footer);

#include <QProxyStyle>

class QPushButton;

class CodexTextButtonStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The one instance; the application owns it.
    static CodexTextButtonStyle* instance();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    CodexTextButtonStyle();
};

// A push button in captionFont() drawn by CodexTextButtonStyle.
QPushButton* codexTextButton(const QString& text, QWidget* parent = nullptr);
