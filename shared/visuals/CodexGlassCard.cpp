/*
 * Paints a translucent rounded card with a gradient outline and keeps a ShadowLayer's shape in
 * step with its size. The shadow gets the full-size outline and the painting a slightly inset one;
 * both come from cardShape() with the same radius.
 */
#include "CodexGlassCard.h"

#include "Painting.h"
#include "Palette.h"
#include "ShadowLayer.h"

#include <QPainter>

namespace {

QPainterPath cardShape(const QRectF& rect, qreal radius)
{
    return continuousRoundedRect(rect, radius);
}

} // namespace

CodexGlassCard::CodexGlassCard(qreal cornerRadius, QWidget* parent)
    : QWidget(parent)
    , m_cornerRadius(cornerRadius)
    , m_shadow(new ShadowLayer(this, {QColor::fromRgbF(0, 0, 0, 0.22f), 12, {0, 7}}))
{
    setObjectName(QStringLiteral("codexGlassCard"));
}

void CodexGlassCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The shape depends on the size, so it is set here and not in the constructor; Qt sends a
    // resize event before a widget is first shown.
    m_shadow->setShape(cardShape(rect(), m_cornerRadius));
}

void CodexGlassCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the outline so the centred stroke stays inside the widget.
    const QPainterPath shape =
        cardShape(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), m_cornerRadius);
    painter.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.072f));
    strokePath(painter, shape,
               unitLinearGradient({0, 0}, {1, 1},
                                  {{0, QColor::fromRgbF(1, 1, 1, 0.2f)},
                                   {0.5, withOpacity(Palette::indigo(), 0.14)},
                                   {1, QColor::fromRgbF(1, 1, 1, 0.06f)}}),
               0.8);
}
