/*
 * Builds the paths, gradients and strokes for drawn components, and renders shadows in two cached
 * stages. A shadow starts as an alpha silhouette, blurred and kept in a process-wide cache that
 * ignores position and colour; it is then tinted, cut out where the shape lies and kept by the
 * ShadowPainter that asked for it. Lengths are in points until multiplied by the device scale, so
 * another scale means another rendering. The shared cache has no lock, so shadows must be drawn
 * from one thread.
 */
#include "Painting.h"

#include <QCache>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QtMath>
#include <algorithm>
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
// The table reads the same backwards with x and y swapped. continuousRoundedRect() relies on this
// symmetry to run through every second corner with the two distances exchanged.
const std::array<CornerSegment, 5> kCorner{{
    {true, {{{1.08849323, 0}, {0.86840689, 0}, {0.66993427, 0.06549600}}}},
    {false, {{{}, {}, {0.63149399, 0.07491100}}}},
    {true, {{{0.37282392, 0.16905899}, {0.16905899, 0.37282392}, {0.07491100, 0.63149399}}}},
    {false, {{{}, {}, {0.06549600, 0.66993427}}}},
    {true, {{{0, 0.86840689}, {0, 1.08849323}, {0, kSmoothReach}}}},
}};

// The path must already stand at the corner's start, kSmoothReach radii along the incoming edge,
// since the table holds no start point. `place` turns distances in radii into coordinates of one
// particular corner.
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

// Three box blurs approximate a Gaussian of the same standard deviation. Outside the image
// counts as transparent. Columns are blurred a whole row at a time, one running sum per column,
// so that memory is read in order; a table stands in for the division by the window.
void boxBlurAlpha(QImage& image, int radius)
{
    const int width = image.width();
    const int height = image.height();
    const int window = 2 * radius + 1;
    // One entry for each possible sum, up to a window full of 255. With radius 1 the window is 3
    // and the sums run from 0 to 765, where entry 765 gives 255.
    QList<uchar> average(255 * window + 1);
    for (int sum = 0; sum < average.size(); ++sum)
        average[sum] = uchar(sum / window);

    QList<uchar> line(width);
    // The row is copied first, because values already overwritten are still needed when they leave
    // the window. With radius 1, the row 0 0 90 0 0 becomes 0 30 30 30 0.
    const auto blurRow = [&](uchar* row) {
        std::copy_n(row, width, line.begin());
        int sum = 0;
        // Starts the sum one value short of the window around pixel 0; the loop below adds that
        // value as its first step.
        for (int i = 0; i < std::min(radius, width); ++i)
            sum += line[i];
        for (int i = 0; i < width; ++i) {
            if (i + radius < width)
                sum += line[i + radius];
            if (i - radius - 1 >= 0)
                sum -= line[i - radius - 1];
            row[i] = average[sum];
        }
    };
    QImage source(image.size(), QImage::Format_Alpha8);
    QList<int> sums(width);
    const auto blurColumns = [&] {
        // Rows that leave the window must be subtracted as they were added, so the sums read from
        // a copy while the image is overwritten.
        source = image.copy();
        std::fill(sums.begin(), sums.end(), 0);
        const auto add = [&](int y, int sign) {
            const uchar* row = source.constScanLine(y);
            for (int x = 0; x < width; ++x)
                sums[x] += sign * row[x];
        };
        for (int y = 0; y < std::min(radius, height); ++y)
            add(y, 1);
        for (int y = 0; y < height; ++y) {
            if (y + radius < height)
                add(y + radius, 1);
            if (y - radius - 1 >= 0)
                add(y - radius - 1, -1);
            uchar* row = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                row[x] = average[sums[x]];
        }
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            blurRow(image.scanLine(y));
        blurColumns();
    }
}

// The shape's outline relative to its bounds, the blur and the device scale: everything the
// blurred silhouette depends on.
QString maskKey(const QPainterPath& shape, qreal blurRadius, qreal scale)
{
    // Coordinates are taken relative to the bounds, so equal shapes at different places get the
    // same key.
    const QPointF origin = shape.boundingRect().topLeft();
    size_t hash = qHash(int(shape.fillRule()));
    for (int i = 0; i < shape.elementCount(); ++i) {
        const QPainterPath::Element element = shape.elementAt(i);
        hash = qHashMulti(hash, int(element.type), element.x - origin.x(), element.y - origin.y());
    }
    return QStringLiteral("%1/%2/%3").arg(hash, 0, 16).arg(blurRadius).arg(scale);
}

int shadowReach(qreal blurRadius)
{
    // Each of the three blur passes spreads the edge by about half the blur radius, 1.5 times in
    // all, and one point is added for rounding. A blur radius of 8 at scale 1 gives box radius 4,
    // a spread of 12 and a reach of 13.
    return qCeil(blurRadius * 1.5) + 1;
}

// Blurred silhouettes, whatever their colour: the cards of one size, or the tracks of one
// length, share one blur. Bounded by bytes (a silhouette larger than the bound is not kept) and
// released with the application.
constexpr qsizetype kSharedMaskBytes = 8 * 1024 * 1024;

QImage blurredMask(const QPainterPath& shape, qreal blurRadius, qreal scale)
{
    static QCache<QString, QImage> masks(kSharedMaskBytes);
    // The static initialiser registers the clean-up on the first call only.
    static const bool releasedWithTheApplication = [] {
        qAddPostRoutine([] { masks.clear(); });
        return true;
    }();
    Q_UNUSED(releasedWithTheApplication);

    const QString key = maskKey(shape, blurRadius, scale);
    if (const QImage* found = masks.object(key))
        return *found;
    const QRectF bounds = shape.boundingRect();
    const int reach = shadowReach(blurRadius);
    const QSizeF logical = bounds.size() + QSizeF(2 * reach, 2 * reach);
    // Rounded up, so that a fraction of a pixel at the right or bottom edge still has room.
    QImage mask(qCeil(logical.width() * scale), qCeil(logical.height() * scale),
                QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The inner scope ends the painter before the blur writes to the pixels directly.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // Puts the top-left of the shape's bounds at (reach, reach), wherever the shape itself
        // lies.
        painter.translate(reach - bounds.x(), reach - bounds.y());
        painter.fillPath(shape, Qt::black);
    }
    boxBlurAlpha(mask, std::max(1, qRound(blurRadius * scale / 2)));
    // The cache owns the new image and may delete it at once if it costs too much, so the local
    // one is returned. Both share the same pixels.
    masks.insert(key, new QImage(mask), mask.sizeInBytes());
    return mask;
}

QPixmap renderShadow(const QPainterPath& shape, const Shadow& shadow, qreal scale)
{
    const QImage mask = blurredMask(shape, shadow.blurRadius, scale);
    const QRectF bounds = shape.boundingRect();
    const int reach = shadowReach(shadow.blurRadius);
    const QPointF shapeOrigin(reach - bounds.x(), reach - bounds.y());

    QImage image(mask.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawImage(0, 0, mask);
    // SourceIn keeps the alpha already drawn and replaces the colour, which tints the silhouette
    // and scales it by the shadow colour's own opacity.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), shadow.color);
    // Only what lies outside the shape: the shape itself is drawn on top by its owner.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // The finished pixmap is drawn moved by the offset, so the owner's shape lies the opposite way
    // inside it: with offset (0, 4), the hole is cut 4 points higher than the silhouette.
    painter.translate(shapeOrigin - shadow.offset);
    painter.fillPath(shape, Qt::black);
    painter.end();

    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // Makes the pixmap measure in points, so drawing it at `scale` maps its pixels one to one.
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
    // Two smooth corners must fit on the shorter side. Radius 10 reaches about 15.3 points: a side
    // of 31 has room, while a side of 30 gets circular corners of radius 10. The circular radius
    // is itself capped at half the side.
    if (radius * kSmoothReach > shortSide / 2) {
        const qreal circular = std::min(radius, shortSide / 2);
        path.addRoundedRect(rect, circular, circular);
        return path;
    }
    const qreal l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    const qreal reach = radius * kSmoothReach;
    // Runs clockwise from the top edge. Each straight line ends where the next corner starts, and
    // the bottom-right and top-left corners swap x and y because they are entered from a vertical
    // edge.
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
    // Multiplies the alpha the colour already has: 0.72 at opacity 0.5 gives 0.36. The opacity
    // should lie between 0 and 1.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

qreal deviceScale(const QPainter& painter)
{
    // The length of the transformed horizontal unit vector, which rotation leaves unchanged. It is
    // held at 1 or more, so a painter that scales down still gets pictures of full resolution.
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
    // Colour and offset are baked into the pixmap, so they join the mask's key. The position is
    // absent, so a shape that only moves reuses the pixmap.
    QString key = maskKey(shape, shadow.blurRadius, scale) + QStringLiteral("/%1/%2/%3")
                                                                 .arg(shadow.color.rgba(), 0, 16)
                                                                 .arg(shadow.offset.x())
                                                                 .arg(shadow.offset.y());
    if (key != m_key) {
        m_pixmap = renderShadow(shape, shadow, scale);
        m_key = std::move(key);
    }
    const int reach = shadowReach(shadow.blurRadius);
    painter.drawPixmap(shape.boundingRect().topLeft() + shadow.offset - QPointF(reach, reach),
                       m_pixmap);
}
