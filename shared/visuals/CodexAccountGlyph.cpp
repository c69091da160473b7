/*
 * Paints a gradient disc with a symbol centred on it, and gives a ShadowLayer the same circle path
 * so that glow and disc coincide. The size is fixed at construction, so the glow's shape is set
 * once there and no resize handler is needed.
 */
#include "CodexAccountGlyph.h"

#include "Palette.h"
#include "ShadowLayer.h"
#include "SymbolIcon.h"

#include <QPainter>

namespace {

QPainterPath circle(qreal size)
{
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, size, size));
    return path;
}

} // namespace

CodexAccountGlyph::CodexAccountGlyph(qreal size, QWidget* parent, QWidget* glowHost)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("codexAccountGlyph"));
    setFixedSize(sizeHint());
    auto* glow =
        new ShadowLayer(this, {withOpacity(Palette::indigo(), 0.48), 0.3 * size, {}}, glowHost);
    glow->setShape(circle(size));
}

QSize CodexAccountGlyph::sizeHint() const
{
    return QSizeF(m_size, m_size).toSize();
}

void CodexAccountGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(circle(m_size), Palette::accentGradient());
    const qreal symbolSize = 0.42 * m_size;
    // Centres the symbol: at size 50 it is 21 wide and starts at 14.5, before toRect() rounds to
    // whole pixels.
    const QRectF symbolRect((m_size - symbolSize) / 2, (m_size - symbolSize) / 2, symbolSize,
                            symbolSize);
    symbolIcon(Symbol::Terminal, Palette::textPrimary()).paint(&painter, symbolRect.toRect());
}
