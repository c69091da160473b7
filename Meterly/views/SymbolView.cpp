/*
 * Paints one tinted symbol into a fixed square, asking for the icon anew on each paint from the
 * stored values.
 */
#include "SymbolView.h"

#include "visuals/SymbolIcon.h"

#include <QPainter>

SymbolView::SymbolView(Symbol symbol, const QColor& tint, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tint(tint)
{
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    symbolIcon(m_symbol, m_tint).paint(&painter, rect());
}
