/*
 * Paints a 1-high strip in the palette's hairline colour, stretching sideways but keeping a
 * minimum width of 4.
 */
#include "HairlineRule.h"

#include "visuals/Palette.h"

#include <QPainter>

HairlineRule::HairlineRule(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setMinimumWidth(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HairlineRule::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::hairline());
}
