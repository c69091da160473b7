/*
 * Draws the source widget into an image, erases what lies outside a rounded rectangle, and paints
 * the rest.
 */
#include "RoundedCornersEffect.h"

#include <QPainter>
#include <QPainterPath>

void RoundedCornersEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset);
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter clip(&image);
        clip.setRenderHint(QPainter::Antialiasing);
        // Clearing everything outside the rounded shape keeps its edge antialiased.
        clip.setCompositionMode(QPainter::CompositionMode_Clear);
        // The size is logical, so the radius is too: 728 by 764 device pixels at ratio 2 give
        // bounds of 364 by 382.
        const QRectF bounds(QPointF(), image.deviceIndependentSize());
        QPainterPath outside;
        outside.addRect(bounds);
        QPainterPath rounded;
        rounded.addRoundedRect(bounds, m_radius, m_radius);
        clip.fillPath(outside.subtracted(rounded), Qt::black);
    }
    painter->drawImage(offset, image);
}
