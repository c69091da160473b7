/*
 * Renders the compiled-in SVG at the wanted size and keeps the result in a table, so a size and
 * ratio are drawn once.
 */
#include "AppIcon.h"

#include "visuals/ApplicationTable.h"

#include <QPainter>
#include <QSvgRenderer>

QPixmap appIconPixmap(int size, qreal devicePixelRatio)
{
    auto& icons = applicationTable<struct AppIconPixmaps, std::pair<int, qreal>, QPixmap>();
    const std::pair key{size, devicePixelRatio};
    if (const auto rendered = icons.constFind(key); rendered != icons.cend())
        return *rendered;
    static QSvgRenderer renderer(QStringLiteral(":/icons/dev.meterly.Meterly.svg"));
    // In real pixels: size 22 at ratio 1.25 is 27.5, rounded to 28.
    const int pixels = qRound(size * devicePixelRatio);
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(pixmap.rect()));
    painter.end();
    // Set after painting: with the ratio in place, the painter would scale the pixel-sized
    // rectangle up again.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return icons.insert(key, pixmap).value();
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(appIconPixmap(size, 1));
    return icon;
}
