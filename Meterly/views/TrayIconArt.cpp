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

QFont numberFont(qreal room, const QString& number)
{
    QFont font;
    font.setBold(true);
    // Three digits need a smaller size to fit inside the ring.
    font.setPixelSize(std::max(1, int(room * (number.size() > 2 ? 0.46 : 0.62))));
    return font;
}

bool isCritical(qint64 remaining)
{
    return limitTone(remaining).tone == Palette::coral();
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

    // The dark disc and its dark edge set the ring off a light panel; the bright ring, its track
    // included, sets it off a dark one.
    const QRectF whole(0, 0, size, size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::midnight());
    painter.drawEllipse(whole);

    // Whole-pixel strokes keep the ring sharp at each size.
    const int stroke = std::max(2, size / 8);
    const qreal inset = 1 + stroke / 2.0;
    const QRectF ring = whole.adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 120), stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(ring);
    if (shown > 0) {
        painter.setPen(QPen(tone, stroke, Qt::SolidLine, shown < 100 ? Qt::RoundCap : Qt::FlatCap));
        // Clockwise from twelve o'clock; Qt counts sixteenths of a degree, counter-clockwise.
        painter.drawArc(ring, 90 * 16, -int(shown * 360 * 16 / 100));
    }

    const qreal innerInset = 1 + stroke + 1;
    const QRectF inner = whole.adjusted(innerInset, innerInset, -innerInset, -innerInset);
    if (size >= kNumberSize) {
        const QString number = QString::number(shown);
        painter.setFont(numberFont(inner.width(), number));
        painter.setPen(tone);
        painter.drawText(whole, Qt::AlignCenter, number);
    } else if (isCritical(remaining)) {
        // Too small for a number, and a sliver of a segment would hide: a dot that cannot.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::coral());
        painter.drawEllipse(inner.center(), inner.width() * 0.42, inner.height() * 0.42);
    } else if (shown > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(tone);
        painter.drawPie(inner, 90 * 16, -int(shown * 360 * 16 / 100));
    }
    return pixmap;
}
