/*
 * Draws a small glowing dot, and a capsule badge that sets such a dot before a count of resets.
 * The dot's fill and its glow use the same path, so their shapes match. The dot has a fixed size,
 * while the badge takes its size from its text and margins.
 */
#include "SignalDot.h"

#include "WidgetLabels.h"
#include "shared/LocalizedText.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/ShadowLayer.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kDotSize = 5;

QPainterPath dotPath()
{
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, kDotSize, kDotSize));
    return circle;
}

QString badgeText(qint64 count)
{
    return countedText(count, QStringLiteral("RESET"), QStringLiteral("RESETS"));
}

} // namespace

SignalDot::SignalDot(const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(kDotSize, kDotSize);
    auto* glow = new ShadowLayer(this, {withOpacity(color, 0.8), 3, {}});
    glow->setShape(dotPath());
}

void SignalDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dotPath(), m_color);
}

CreditBadge::CreditBadge(qint64 count, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    row->addWidget(new SignalDot(Palette::periwinkle()));
    row->addWidget(
        styledLabel(badgeText(count), tracked(microFont(), 0.5), Palette::textSecondary()));
    // The fixed policy holds the badge at its size hint, so a surrounding layout cannot stretch
    // the capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CreditBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 0.35 is half the outline's width of 0.7, so an outline centred on the path is
    // not cut off at the widget's edge.
    const QPainterPath capsule = capsulePath(QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35));
    painter.fillPath(capsule, QColor(255, 255, 255, qRound(0.075 * 255)));
    strokePath(painter, capsule, Palette::hairline(), 0.7);
}
