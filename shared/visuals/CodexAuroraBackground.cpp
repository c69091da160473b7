/*
 * Paints a backdrop of layered gradients once per size and device scale, and serves later paints
 * from QPixmapCache. On a miss, paintEvent() has paintAurora() draw into a 16-bit image, converts
 * that to an opaque 8-bit pixmap and stores it. Widgets of equal size and scale share one entry.
 */
#include "CodexAuroraBackground.h"

#include "Painting.h"
#include "Palette.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace {

void paintAurora(QPainter& painter, const QRectF& area)
{
    using namespace Palette;
    painter.fillRect(area, midnight());
    painter.fillRect(area, unitLinearGradient({0, 0}, {1, 1},
                                              {{0, midnight()},
                                               {0.5, withOpacity(deepNavy(), 0.94)},
                                               {1, QColor(30, 38, 99)}}));
    // Centres are fractions of the area, so 1.05 lies past the right edge, at x = 420 in an area
    // 400 wide. Radii are in pixels and do not grow with the widget.
    const auto glow = [&](QPointF unitCentre, qreal radius, const QColor& color) {
        const QPointF centre(area.left() + unitCentre.x() * area.width(),
                             area.top() + unitCentre.y() * area.height());
        QRadialGradient gradient(centre, radius);
        gradient.setStops({{0, color}, {1, withOpacity(color, 0)}});
        painter.fillRect(area, gradient);
    };
    glow({1.05, -0.08}, 260, withOpacity(indigo(), 0.62));
    glow({-0.1, 1.08}, 240, QColor(59, 91, 210, qRound(0.28 * 255)));
    painter.fillRect(area, unitLinearGradient({0, 0}, {0, 1},
                                              {{0, QColor::fromRgbF(1, 1, 1, 0.075f)},
                                               {0.5, QColor::fromRgbF(1, 1, 1, 0)},
                                               {1, QColor::fromRgbF(1, 1, 1, 0.025f)}}));
}

} // namespace

CodexAuroraBackground::CodexAuroraBackground(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("codexAuroraBackground"));
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CodexAuroraBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Several full-size gradients: draw them once per size and reuse the picture.
    const qreal scale = deviceScale(painter);
    const QString key =
        QStringLiteral("meterly-aurora/%1x%2/%3").arg(width()).arg(height()).arg(scale);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        // Layers blended at 16 bits per channel band less once the result is 8-bit again.
        QImage image(size() * scale, QImage::Format_RGBA64_Premultiplied);
        // Lets paintAurora() work in logical units: at scale 2 a 300 x 200 widget gets a 600 x 400
        // image, still painted as 300 x 200.
        image.setDevicePixelRatio(scale);
        QPainter canvas(&image);
        paintAurora(canvas, QRectF(QPointF(), size()));
        // Painting must be finished before the image is converted.
        canvas.end();
        picture = QPixmap::fromImage(image.convertToFormat(QImage::Format_RGB32));
        QPixmapCache::insert(key, picture);
    }
    // Drawn from the local pixmap, so a picture the cache did not keep still appears.
    painter.drawPixmap(0, 0, picture);
}
