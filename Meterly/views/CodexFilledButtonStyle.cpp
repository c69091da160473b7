/*
 * Draws a filled button by hand: buttonSize reserves the room, drawButton fills the capsule inside
 * it and puts the focus ring into the margin around it. Buttons share one style object through
 * instance(), so it holds no state per button and takes state, font and text from the option and
 * the widget.
 */
#include "CodexFilledButtonStyle.h"

#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {

// Room for the focus ring outside the capsule, so that the ring is never clipped.
constexpr int kRingRoom = 3;

} // namespace

CodexFilledButtonStyle::CodexFilledButtonStyle() = default;

CodexFilledButtonStyle* CodexFilledButtonStyle::instance()
{
    static CodexFilledButtonStyle* style = new CodexFilledButtonStyle;
    return style;
}

void CodexFilledButtonStyle::drawButton(const QStyleOptionButton& button, QPainter* painter,
                                        const QWidget* widget) const
{
    const bool pressed = button.state & State_Sunken;
    const bool enabled = button.state & State_Enabled;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!enabled)
        painter->setOpacity(0.45);
    const QRectF capsule =
        QRectF(button.rect).adjusted(kRingRoom, kRingRoom, -kRingRoom, -kRingRoom);
    const QPainterPath shape = continuousRoundedRect(capsule, 7);
    painter->fillPath(shape, pressed ? Palette::indigo().darker(130) : Palette::indigo());
    if (showsKeyboardFocus(button)) {
        // Two pixels wide and one pixel in, the ring covers 0 to 2 from the edge, which leaves a
        // one-pixel gap before the capsule at 3.
        const QRectF ring = QRectF(button.rect).adjusted(1, 1, -1, -1);
        strokePath(*painter, continuousRoundedRect(ring, 9), Palette::periwinkle(), 2);
    }
    if (widget)
        painter->setFont(widget->font());
    painter->setPen(Qt::white);
    painter->drawText(capsule, Qt::AlignCenter | Qt::TextShowMnemonic, button.text);
    painter->restore();
}

QSize CodexFilledButtonStyle::buttonSize(const QSize& contents) const
{
    // Padding of 12 by 5 plus the ring's 3 on each side: contents of 80 × 14 give 110 × 30.
    return contents + QSize(2 * (12 + kRingRoom), 2 * (5 + kRingRoom));
}

QPushButton* codexFilledButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyle(CodexFilledButtonStyle::instance());
    QFont font = captionFont();
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
