#include "Painting.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
#include <array>
#include <cmath>
#include <functional>

namespace {

// One corner of a continuous rounded rectangle, as (distance from the vertical edge, distance
// from the horizontal edge) in radii, travelling from the top edge to the right edge: the
// superellipse approximation that extends the curve 1.528 radii along each edge.
constexpr qreal kSmoothReach = 1.52866483;
struct CornerSegment {
    bool curve;
    std::array<QPointF, 3> points; // control, control, end; a line uses only the end
};
const std::array<CornerSegment, 5> kCorner{{
    {true, {{{1.08849323, 0}, {0.86840689, 0}, {0.66993427, 0.06549600}}}},
    {false, {{{}, {}, {0.63149399, 0.07491100}}}},
    {true, {{{0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399}}}},
    {false, {{{}, {}, {0.06549600, 0.66993427}}}},
    {true, {{{0, 0.86840689}, {0, 1.08849323}, {0, kSmoothReach}}}},
}};

void addCorner(QPainterPath& path, const std::function<QPointF(QPointF)>& place)
{
    for (const CornerSegment& segment : kCorner) {
        if (segment.curve)
            path.cubicTo(place(segment.points[0]), place(segment.points[1]),
                         place(segment.points[2]));
        else
            path.lineTo(place(segment.points[2]));
    }
}

// Three box blurs approximate a Gaussian of the same standard deviation.
void boxBlurAlpha(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    QList<uchar> line(std::max(width, height));
    const auto blurLine = [&](uchar* first, int count, qsizetype stride) {
        for (int i = 0; i < count; ++i)
            line[i] = first[i * stride];
        const int window = 2 * radius + 1;
        int sum = 0;
        for (int i = 0; i < std::min(radius, count); ++i)
            sum += line[i];
        for (int i = 0; i < count; ++i) {
            if (i + radius < count)
                sum += line[i + radius];
            if (i - radius - 1 >= 0)
                sum -= line[i - radius - 1];
            first[i * stride] = uchar(sum / window);
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurLine(image.scanLine(y), width, 1);
        for (int x = 0; x < width; ++x)
            blurLine(image.bits() + x, height, image.bytesPerLine());
    }
}

QString shadowKey(const QPainterPath& shape, const Shadow& shadow, qreal scale)
{
    const QPointF origin = shape.boundingRect().topLeft();
    size_t hash = qHash(int(shape.fillRule()));
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        hash = qHashMulti(hash, int(element.type), element.x - origin.x(), element.y - origin.y());
    }
    return QStringLiteral("meterly-shadow/%1/%2/%3/%4/%5/%6")
        .arg(hash, 0, 16)
        .arg(shadow.color.rgba(), 0, 16)
        .arg(shadow.blurRadius)
        .arg(shadow.offset.x())
        .arg(shadow.offset.y())
        .arg(scale);
}

int shadowReach(qreal blurRadius)
{
    return qCeil(blurRadius * 1.5) + 1;
}

QPixmap renderShadow(const QPainterPath& shape, const Shadow& shadow, qreal scale)
{
    const QRectF bounds = shape.boundingRect();
    const int reach = shadowReach(shadow.blurRadius);
    const QSizeF logical = bounds.size() + QSizeF(2 * reach, 2 * reach);
    QImage mask(qCeil(logical.width() * scale), qCeil(logical.height() * scale),
                QImage::Format_Alpha8);
    mask.fill(0);
    const QPointF shapeOrigin(reach - bounds.x(), reach - bounds.y());
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.translate(shapeOrigin);
        painter.fillPath(shape, Qt::black);
    }
    boxBlurAlpha(mask, std::max(1, qRound(shadow.blurRadius * scale / 2)));

    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), shadow.color);
    // Only what lies outside the shape: the shape itself is drawn on top by its owner.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(shapeOrigin - shadow.offset);
    painter.fillPath(shape, Qt::black);
    painter.end();

    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal shortSide = std::min(rect.width(), rect.height());
    if (radius <= 0 || shortSide <= 0) {
        path.addRect(rect);
        return path;
    }
    if (radius * kSmoothReach > shortSide / 2) {
        const qreal circular = std::min(radius, shortSide / 2);
        path.addRoundedRect(rect, circular, circular);
        return path;
    }
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const qreal reach = radius * kSmoothReach;
    path.moveTo(l + reach, t);
    path.lineTo(r - reach, t);
    addCorner(path, [&](QPointF p) { return QPointF(r - p.x() * radius, t + p.y() * radius); });
    path.lineTo(r, b - reach);
    addCorner(path, [&](QPointF p) { return QPointF(r - p.y() * radius, b - p.x() * radius); });
    path.lineTo(l + reach, b);
    addCorner(path, [&](QPointF p) { return QPointF(l + p.x() * radius, b - p.y() * radius); });
    path.lineTo(l, t + reach);
    addCorner(path, [&](QPointF p) { return QPointF(l + p.y() * radius, t + p.x() * radius); });
    path.closeSubpath();
    return path;
}

QPainterPath capsulePath(const QRectF& rect)
{
    QPainterPath path;
    const qreal radius = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QLinearGradient unitLinearGradient(QPointF start, QPointF end, const QGradientStops& stops)
{
    QLinearGradient gradient(start, end);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setStops(stops);
    return gradient;
}

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

qreal deviceScale(const QPainter& painter)
{
    const QTransform device = painter.deviceTransform();
    return std::max(std::hypot(device.m11(), device.m12()), 1.0);
}

void strokePath(QPainter& painter, const QPainterPath& path, const QBrush& brush, qreal width)
{
    painter.strokePath(path, QPen(brush, width));
}

void ShadowPainter::draw(QPainter& painter, const QPainterPath& shape, const Shadow& shadow)
{
    if (shape.isEmpty() || shadow.color.alpha() == 0)
        return;
    const qreal scale = deviceScale(painter);
    QString key = shadowKey(shape, shadow, scale);
    if (key != m_key) {
        m_pixmap = renderShadow(shape, shadow, scale);
        m_key = std::move(key);
    }
    const int reach = shadowReach(shadow.blurRadius);
    painter.drawPixmap(shape.boundingRect().topLeft() + shadow.offset - QPointF(reach, reach),
                       m_pixmap);
}
