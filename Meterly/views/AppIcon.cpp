#include "AppIcon.h"

#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

QPixmap appIconPixmap(int size, qreal devicePixelRatio)
{
    const QSize pixels = QSize(size, size) * devicePixelRatio;
    const QString key = QStringLiteral("meterly-app-icon/%1").arg(pixels.width());
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) {
        pixmap.setDevicePixelRatio(devicePixelRatio);
        return pixmap;
    }
    static QSvgRenderer renderer(QStringLiteral(":/icons/dev.meterly.Meterly.svg"));
    pixmap = QPixmap(pixels);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(pixmap.rect()));
    painter.end();
    QPixmapCache::insert(key, pixmap);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(appIconPixmap(size, 1));
    return icon;
}
