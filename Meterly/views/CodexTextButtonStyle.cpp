/*
 * Paints the label alone and underlines it under keyboard focus. drawButton works from the option
 * it is handed and the shared style object keeps nothing between calls, while codexTextButton sets
 * the style, font and cursor on a new button.
 */
#include "CodexTextButtonStyle.h"

#include "visuals/Fonts.h"
#include "visuals/Palette.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

CodexTextButtonStyle::CodexTextButtonStyle() = default;

CodexTextButtonStyle* CodexTextButtonStyle::instance()
{
    static CodexTextButtonStyle* style = new CodexTextButtonStyle;
    return style;
}

void CodexTextButtonStyle::drawButton(const QStyleOptionButton& button, QPainter* painter,
                                      const QWidget* widget) const
{
    const bool pressed = button.state & State_Sunken;
    painter->save();
    // Comes before the metrics below, which measure the painter's font to place the underline.
    if (widget)
        painter->setFont(widget->font());
    painter->setPen(pressed ? Palette::periwinkle() : Palette::textSecondary());
    painter->drawText(button.rect, Qt::AlignCenter | Qt::TextShowMnemonic, button.text);
    if (showsKeyboardFocus(button)) {
        // Keyboard users still need to see which button Space would press.
        const QFontMetrics metrics(painter->font());
        const int textWidth = metrics.horizontalAdvance(button.text);
        const QRect text(QPoint(0, 0), QSize(textWidth, metrics.height()));
        // Centred the way drawText centres the label. A 40 × 16 text in a 56 × 28 button lands at
        // (8, 6); bottom() is 21, as QRect counts the last row inside, so the line is drawn at 22.
        const QRect placed =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text.size(), button.rect);
        painter->fillRect(QRect(placed.left(), placed.bottom() + 1, placed.width(), 1),
                          Palette::periwinkle());
    }
    painter->restore();
}

QSize CodexTextButtonStyle::buttonSize(const QSize& contents) const
{
    return contents + QSize(2 * 8, 2 * 6);
}

QPushButton* codexTextButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyle(CodexTextButtonStyle::instance());
    button->setFont(captionFont());
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
