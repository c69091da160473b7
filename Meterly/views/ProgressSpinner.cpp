/*
 * Draws a faint ring with a brighter arc whose position comes from a looping animation. The
 * animation runs from 0 to 360 degrees in 900 ms, each new value asks for a repaint, and
 * paintEvent() reads the current angle.
 */
#include "ProgressSpinner.h"

#include "visuals/Painting.h"

#include <QPainter>
#include <QVariantAnimation>

ProgressSpinner::ProgressSpinner(const QColor& tint, int diameter, QWidget* parent)
    : QWidget(parent)
    , m_tint(tint)
    , m_turn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("progressSpinner"));
    setAccessibleName(QStringLiteral("Refreshing Codex accounts"));
    setFixedSize(diameter, diameter);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Tied to showing and hiding, the animation causes no timer work while the spinner is out of
    // sight.
    m_turn->start();
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A diameter of 16 gives a 2 px pen; at 8 the minimum of 1.5 applies.
    const qreal penWidth = std::max<qreal>(1.5, width() / 8.0);
    const QRectF circle = QRectF(rect()).adjusted(penWidth, penWidth, -penWidth, -penWidth);
    painter.setPen(QPen(withOpacity(m_tint, 0.2), penWidth));
    painter.drawEllipse(circle);
    painter.setPen(QPen(m_tint, penWidth, Qt::SolidLine, Qt::RoundCap));
    // QPainter angles run counter-clockwise in 1/16 degree; the arc turns clockwise.
    const int start = int((90 - m_turn->currentValue().toDouble()) * 16);
    // Value 0 starts the arc at the top (1440) and value 90 at the right (0); the negative span
    // draws 100 degrees clockwise.
    painter.drawArc(circle, start, -100 * 16);
}
