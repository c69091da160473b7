#pragma once
// Shapes, gradients and soft shadows for the QPainter-drawn components.

#include <QBrush>
#include <QColor>
#include <QGradient>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QString>

class QPainter;

// A rounded rectangle with smooth (continuous) corners; where the smooth transition does not fit,
// circular corners of the same radius.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);
// A rectangle whose short sides are half circles.
QPainterPath capsulePath(const QRectF& rect);

// A linear gradient between unit points of the filled shape's bounding box: (0, 0) top-left,
// (1, 1) bottom-right.
QLinearGradient unitLinearGradient(QPointF start, QPointF end, const QGradientStops& stops);

QColor withOpacity(QColor color, qreal opacity);

// Device pixels per point where the painter draws (high-DPI screens, renders at a scale): the
// resolution for pictures it will draw.
qreal deviceScale(const QPainter& painter);

// Strokes the outline with the line centred on it.
void strokePath(QPainter& painter, const QPainterPath& path, const QBrush& brush, qreal width);

// A shadow or glow: the shape's silhouette in `color`, blurred by `blurRadius`, moved by
// `offset`.
struct Shadow {
    QColor color;
    qreal blurRadius = 0;
    QPointF offset;
};

// Paints the shadow of a shape outside the shape itself (what lies under the shape stays
// untouched, so translucent shapes do not darken). Blurring is the costly part, and a tall card's
// silhouette is too big for QPixmapCache, so each painter keeps its last one: repainting the same
// shape, shadow and device pixel ratio costs one pixmap draw, however large.
class ShadowPainter {
public:
    void draw(QPainter& painter, const QPainterPath& shape, const Shadow& shadow);

private:
    QString m_key;
    QPixmap m_pixmap;
};
