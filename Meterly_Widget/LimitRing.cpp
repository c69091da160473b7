#include "LimitRing.h"

#include "DisplayAccounts.h"
#include "WidgetFonts.h"
#include "WidgetLabels.h"
#include "shared/LocalizedText.h"
#include "visuals/AccessibleElement.h"
#include "visuals/Fonts.h"
#include "visuals/LimitTone.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPathStroker>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kGlowBlur = 7;
// The share of the inner circle's diameter that the centre texts may use in each direction: a
// square of 0.7 fits inside the circle.
constexpr qreal kCentreShare = 0.7;
// The smallest the percentage may become.
constexpr qreal kPercentMinimumScale = 0.72;
// The smallest the title may become before it elides.
constexpr qreal kTitleMinimumScale = 0.8;

QGradientStops arcStops(qint64 remaining)
{
    if (remaining > 25)
        return {{0, Palette::indigo()}, {0.5, Palette::periwinkle()}, {1, Palette::indigo()}};
    const QColor& tone = remaining >= 10 ? Palette::amber() : Palette::coral();
    return {{0, withOpacity(tone, 0.66)}, {0.5, tone}, {1, withOpacity(tone, 0.66)}};
}

// The ring itself, square, with the percentage and "LEFT" at its centre.
class LimitRingGauge final : public QWidget {
public:
    LimitRingGauge(qint64 remaining, bool compact);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return m_compact ? QSize(64, 64) : QSize(84, 84); }
    // Room for "100%" at its smallest inside the stroke, and for the glow around it.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    qreal lineWidth() const { return m_compact ? 7 : 9; }
    // Between the widget's edge and the circle the stroke is drawn on: half the stroke and the
    // glow, which would otherwise be cut off square.
    qreal edgeRoom() const { return lineWidth() / 2 + kGlowBlur; }
    QRectF circleRect() const;

    qint64 m_remaining;
    bool m_compact;
    // Holds the texts: a layout on the gauge itself would decide its height instead of the width.
    QWidget* m_centre;
    ShadowPainter m_glow;
};

LimitRingGauge::LimitRingGauge(qint64 remaining, bool compact)
    : m_remaining(remaining)
    , m_compact(compact)
    , m_centre(new QWidget(this))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    // The texts stay inside the stroke: resizeEvent() fits their box into the inner circle.
    auto* centre = new QVBoxLayout(m_centre);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    centre->addStretch();
    QLabel* percent =
        oneLineLabel(percentText(remaining), compact ? compactRingFont() : displayFont(),
                     Palette::textPrimary(), kPercentMinimumScale);
    percent->setObjectName(QStringLiteral("ringPercent"));
    percent->setAlignment(Qt::AlignCenter);
    centre->addWidget(percent);
    QLabel* left =
        styledLabel(QStringLiteral("LEFT"), tracked(microFont(), 0.9), Palette::textSecondary());
    left->setAlignment(Qt::AlignCenter);
    centre->addWidget(left);
    centre->addStretch();
}

QSize LimitRingGauge::minimumSizeHint() const
{
    const QFontMetricsF percent(m_compact ? compactRingFont() : displayFont());
    const qreal textWidth = kPercentMinimumScale * percent.horizontalAdvance(percentText(100));
    // The percentage shrinks in width only; "LEFT" sits beneath it.
    const qreal textHeight = percent.height() + QFontMetricsF(microFont()).height();
    const qreal box = std::max(textWidth, textHeight);
    const int side = qCeil(box / kCentreShare + lineWidth() + 2 * edgeRoom());
    return {side, side};
}

void LimitRingGauge::resizeEvent(QResizeEvent*)
{
    const QRectF circle = circleRect();
    const qreal box = kCentreShare * std::max(0.0, circle.width() - lineWidth());
    m_centre->setGeometry(
        QRectF(circle.center() - QPointF(box, box) / 2, QSizeF(box, box)).toAlignedRect());
}

QRectF LimitRingGauge::circleRect() const
{
    const qreal side = std::min(width(), height()) - 2 * edgeRoom();
    return {(width() - side) / 2, (height() - side) / 2, std::max(side, 0.0), std::max(side, 0.0)};
}

void LimitRingGauge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    QPainterPath disc;
    disc.addEllipse(circle);
    painter.fillPath(disc, QColor(255, 255, 255, qRound(0.035 * 255)));
    painter.setPen(QPen(QColor(255, 255, 255, qRound(0.11 * 255)), lineWidth()));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    if (m_remaining <= 0)
        return;
    QPainterPath arc;
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -360.0 * double(m_remaining) / 100);
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth());
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath stroked = stroker.createStroke(arc);
    m_glow.draw(painter, stroked, {withOpacity(limitTone(m_remaining).tone, 0.58), kGlowBlur, {}});
    // Qt's conical gradient turns counter-clockwise; these stops read the same either way round,
    // starting from nine o'clock as the rotated angular gradient does.
    QConicalGradient gradient(circle.center(), 180);
    gradient.setStops(arcStops(m_remaining));
    painter.fillPath(stroked, gradient);
}

} // namespace

LimitRing::LimitRing(const CodexLimitWindow& window, bool compact, const Clock& clock,
                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("limitRing"));
    const qint64 remaining = remainingPercent(window);
    presentAsOneAccessibleElement(this, window.title + QStringLiteral(", ") +
                                            QString::number(remaining) +
                                            QStringLiteral(" percent remaining"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 4 : 7);
    // Centred in the height it gets, the ring as large as its width allows.
    column->addStretch();
    auto* gauge = new LimitRingGauge(remaining, compact);
    column->addWidget(gauge);

    QLabel* title = oneLineLabel(window.title.toUpper(), tracked(microFont(), 1.1),
                                 Palette::textPrimary(), kTitleMinimumScale);
    title->setObjectName(QStringLiteral("ringTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    int needed = gauge->minimumSizeHint().width();
    if (window.resetsAt) {
        QLabel* reset = oneLineLabel(relativeTimeText(*window.resetsAt, clock.now()), captionFont(),
                                     Palette::textSecondary());
        reset->setAlignment(Qt::AlignCenter);
        column->addWidget(reset);
        needed = std::max(needed, reset->sizeHint().width());
    }
    column->addStretch();
    // A long title never widens the ring past its share of the row: it shrinks, then elides.
    setMinimumWidth(needed);
    m_wholeTextWidth =
        std::max(needed, qCeil(kTitleMinimumScale *
                               QFontMetricsF(title->font()).horizontalAdvance(title->text())));
}
