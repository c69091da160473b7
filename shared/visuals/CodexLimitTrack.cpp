/*
 * Draws a capsule track and, over it, a filled part whose width follows a percentage set at
 * construction. Painting and glow both take that width from fillRect(), so they cover the same
 * stretch.
 */
#include "CodexLimitTrack.h"

#include "LimitTone.h"
#include "Painting.h"
#include "ShadowLayer.h"

#include <QPainter>
#include <QtMath>

CodexLimitTrack::CodexLimitTrack(qint64 remaining, qreal height, QWidget* parent)
    : QWidget(parent)
    , m_remaining(remaining)
    , m_height(height)
    , m_glow(new ShadowLayer(this, {withOpacity(limitTone(remaining).tone, 0.52), 5, {}}))
{
    setObjectName(QStringLiteral("codexLimitTrack"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rounds up, so that a height of 4.5 gets 5 whole pixels and the capsule is not cut off.
    setFixedHeight(qCeil(height));
}

QSize CodexLimitTrack::sizeHint() const
{
    return {120, qCeil(m_height)};
}
QSize CodexLimitTrack::minimumSizeHint() const
{
    return {qCeil(m_height), qCeil(m_height)};
}

QRectF CodexLimitTrack::fillRect() const
{
    // With 40 remaining, a track 200 wide is filled to 80. Zero or less gives a null rectangle,
    // which both callers test for before they build a capsule.
    const qreal fillWidth = std::max<qreal>(0, qreal(m_remaining) * width() / 100);
    return fillWidth > 0 ? QRectF(0, 0, fillWidth, m_height) : QRectF();
}

void CodexLimitTrack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRectF fill = fillRect();
    m_glow->setShape(fill.isEmpty() ? QPainterPath() : capsulePath(fill));
}

void CodexLimitTrack::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsulePath(QRectF(0, 0, width(), m_height)),
                     QColor::fromRgbF(1, 1, 1, 0.14f));
    const QRectF fill = fillRect();
    if (!fill.isEmpty())
        painter.fillPath(capsulePath(fill), limitTone(m_remaining).barFill);
}
