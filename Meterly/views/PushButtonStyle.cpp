/*
 * Routes the drawing and sizing of push buttons to the subclass's drawButton() and buttonSize(),
 * and passes the rest to the proxied style.
 */
#include "PushButtonStyle.h"

#include <QApplication>
#include <QStyleOptionButton>

PushButtonStyle::PushButtonStyle()
{
    // The application object must exist by now, as it becomes the owner.
    setParent(qApp);
}

void PushButtonStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    // The cast gives null for a missing or different option, which then goes to the base style.
    if (element == CE_PushButton && button)
        drawButton(*button, painter, widget);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

QSize PushButtonStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                        const QSize& size, const QWidget* widget) const
{
    if (type == CT_PushButton)
        return buttonSize(size);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

bool PushButtonStyle::showsKeyboardFocus(const QStyleOption& option)
{
    return (option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange);
}
