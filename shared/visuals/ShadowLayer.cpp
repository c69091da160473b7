/*
 * Paints a shadow in a separate widget that lies under its owner and ignores the mouse. Event
 * filters on the owner and its ancestors, up to the host if one is named, drive it: moves and
 * resizes recompute only the geometry, while changes of visibility, parent or stacking run the
 * whole of follow().
 */
#include "ShadowLayer.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

ShadowLayer::ShadowLayer(QWidget* owner, const Shadow& shadow, QWidget* host)
    : QWidget(host ? host : owner->parentWidget())
    , m_owner(owner)
    , m_host(host)
    , m_shadow(shadow)
{
    setObjectName(QStringLiteral("shadowLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Moving any widget between the owner and the host moves the owner within the host.
    for (QWidget* widget = owner; widget && widget != host; widget = widget->parentWidget())
        widget->installEventFilter(this);
    connect(owner, &QObject::destroyed, this, [this] { delete this; });
    follow();
}

void ShadowLayer::setShape(const QPainterPath& shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

int ShadowLayer::reach() const
{
    const qreal offset = std::max(std::abs(m_shadow.offset.x()), std::abs(m_shadow.offset.y()));
    // Covers the blur's spread plus the larger offset on every side: blur 8 with offset (0, 4)
    // gives 18.
    return qCeil(m_shadow.blurRadius * 1.5 + offset) + 2;
}

QWidget* ShadowLayer::host() const
{
    return m_host ? m_host.get() : m_owner->parentWidget();
}

QWidget* ShadowLayer::branch() const
{
    QWidget* widget = m_owner;
    // Ends with null when the host is not an ancestor of the owner, and follow() then hides the
    // layer.
    while (widget && widget->parentWidget() != host())
        widget = widget->parentWidget();
    return widget;
}

void ShadowLayer::follow()
{
    QWidget* parent = host();
    // Reparenting hides a widget, so this comes before the final show(). stackUnder() also needs
    // the layer and the branch to be siblings.
    if (parentWidget() != parent)
        setParent(parent);
    if (!parent || !branch() || !m_owner->isVisibleTo(parent)) {
        hide();
        return;
    }
    followGeometry();
    stackUnder(branch());
    show();
}

void ShadowLayer::followGeometry()
{
    QWidget* parent = host();
    if (!parent || !branch())
        return;
    const int margin = reach();
    const QRect owner(m_owner->mapTo(parent, QPoint(0, 0)), m_owner->size());
    setGeometry(owner.adjusted(-margin, -margin, margin, margin));
}

bool ShadowLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            followGeometry();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShadowLayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int margin = reach();
    // Moves the origin to the owner's top-left corner, since the shape is in the owner's
    // coordinates.
    painter.translate(margin, margin);
    m_painter.draw(painter, m_shape, m_shadow);
}
