#include "TrayIconArt.h"

#include "visuals/LimitTone.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"

#include <QPainter>

#include <algorithm>

namespace {

QIcon terminalSymbol()
{
    // Indigo reads on light and dark panels alike.
    return symbolIcon(Symbol::Terminal, Palette::indigo());
}

QFont numberFont(int size, const QString& number)
{
    QFont font;
    font.setBold(true);
    // Three digits need a smaller size to fit inside the ring.
    font.setPixelSize(std::max(1, size * (number.size() > 2 ? 30 : 40) / 100));
    return font;
}

} // namespace

QIcon TrayIconArt::glyph()
{
    const QIcon symbol = terminalSymbol();
    QIcon icon;
    for (const int size : kGlyphSizes)
        icon.addPixmap(symbol.pixmap(QSize(size, size), 1.0));
    return icon;
}

QIcon TrayIconArt::gauge(qint64 remaining)
{
    QIcon icon;
    for (const int size : kGaugeSizes)
        icon.addPixmap(gaugePixmap(size, remaining));
    return icon;
}

QPixmap TrayIconArt::gaugePixmap(int size, qint64 remaining)
{
    const qint64 shown = std::clamp<qint64>(remaining, 0, 100);
    const QColor tone = limitTone(remaining).tone;
    QPixmap pixmap(size, size);
    pixmap.setDevicePixelRatio(1.0);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Whole-pixel strokes keep the ring sharp at each size.
    const int stroke = std::max(2, size / 8);
    const QRectF ring =
        QRectF(0, 0, size, size).adjusted(stroke / 2.0, stroke / 2.0, -stroke / 2.0, -stroke / 2.0);
    QColor track = tone;
    track.setAlphaF(0.3f);
    painter.setPen(QPen(track, stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    if (shown > 0) {
        painter.setPen(QPen(tone, stroke, Qt::SolidLine, shown < 100 ? Qt::RoundCap : Qt::FlatCap));
        // Clockwise from twelve o'clock; Qt counts sixteenths of a degree, counter-clockwise.
        painter.drawArc(ring, 90 * 16, -int(shown * 360 * 16 / 100));
    }

    const QRect inner =
        QRect(0, 0, size, size).adjusted(stroke + 1, stroke + 1, -stroke - 1, -stroke - 1);
    if (size >= kNumberSize) {
        const QString number = QString::number(shown);
        painter.setFont(numberFont(size, number));
        painter.setPen(tone);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, number);
    } else {
        painter.drawPixmap(inner, terminalSymbol().pixmap(inner.size(), 1.0));
    }
    return pixmap;
}
