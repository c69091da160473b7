#include "SymbolView.h"

#include "visuals/SymbolIcon.h"

#include <QPainter>

SymbolView::SymbolView(const QString& systemName, const QColor& tint, int size, QWidget* parent)
    : QWidget(parent)
    , m_systemName(systemName)
    , m_tint(tint)
{
    setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    symbolIcon(m_systemName, m_tint).paint(&painter, rect());
}
