#include "ShadowLayer.h"

#include <QEvent>
#include <QPainter>
#include <QtMath>

ShadowLayer::ShadowLayer(QWidget* owner, const Shadow& shadow)
    : QWidget(owner->parentWidget())
    , m_owner(owner)
    , m_shadow(shadow)
{
    setObjectName(QStringLiteral("shadowLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    owner->installEventFilter(this);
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
    return qCeil(m_shadow.blurRadius * 1.5 + offset) + 2;
}

void ShadowLayer::follow()
{
    QWidget* parent = m_owner->parentWidget();
    if (parentWidget() != parent)
        setParent(parent);
    if (!parent || !m_owner->isVisibleTo(parent)) {
        hide();
        return;
    }
    followGeometry();
    stackUnder(m_owner);
    show();
}

void ShadowLayer::followGeometry()
{
    const int margin = reach();
    setGeometry(m_owner->geometry().adjusted(-margin, -margin, margin, margin));
}

bool ShadowLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner) {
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
    painter.translate(margin, margin);
    drawShadow(painter, m_shape, m_shadow);
}
