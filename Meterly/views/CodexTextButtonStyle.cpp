#include "CodexTextButtonStyle.h"

#include "Fonts.h"
#include "Palette.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>

CodexTextButtonStyle::CodexTextButtonStyle()
{
    setParent(qApp);
}

CodexTextButtonStyle* CodexTextButtonStyle::instance()
{
    static CodexTextButtonStyle* style = new CodexTextButtonStyle;
    return style;
}

void CodexTextButtonStyle::drawControl(ControlElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element != CE_PushButton || !button) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool pressed = option->state & State_Sunken;
    painter->save();
    if (widget)
        painter->setFont(widget->font());
    painter->setPen(pressed ? Palette::periwinkle() : Palette::textSecondary());
    painter->drawText(option->rect, Qt::AlignCenter | Qt::TextShowMnemonic, button->text);
    if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange)) {
        // Keyboard users still need to see which button Space would press.
        const QFontMetrics metrics(painter->font());
        const int textWidth = metrics.horizontalAdvance(button->text);
        const QRect text(QPoint(0, 0), QSize(textWidth, metrics.height()));
        const QRect placed =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, text.size(), option->rect);
        painter->fillRect(QRect(placed.left(), placed.bottom() + 1, placed.width(), 1),
                          Palette::periwinkle());
    }
    painter->restore();
}

QSize CodexTextButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                             const QSize& size, const QWidget* widget) const
{
    if (type == CT_PushButton)
        return size + QSize(2 * 8, 2 * 6);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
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
