#pragma once
// Lets a widget cast a shadow or glow beyond its own rectangle without changing its layout size:
// a sibling just beneath the owner, a little larger than it, paints the shadow of the shape the
// owner sets. The layer follows the owner's geometry, visibility, stacking and parent, and is
// deleted with the owner. An owner without a parent casts nothing until it gets one.
//
//     auto* glow = new ShadowLayer(this, {Palette::indigo(), 8, {}});
//     glow->setShape(circlePath); // in the owner's coordinates, again whenever it changes
//
// A parent that fits the owner tightly would clip the shadow; such an owner names a roomier
// ancestor as the layer's host, and the layer lies beneath the owner's branch there.

#include "Painting.h"

#include <QPointer>
#include <QWidget>

class ShadowLayer : public QWidget {
    Q_OBJECT
public:
    ShadowLayer(QWidget* owner, const Shadow& shadow, QWidget* host = nullptr);

    void setShape(const QPainterPath& shape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void followGeometry();
    int reach() const;
    QWidget* host() const;
    // The owner or its ancestor whose parent is the host.
    QWidget* branch() const;

    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_host;
    Shadow m_shadow;
    QPainterPath m_shape;
    ShadowPainter m_painter;
};
