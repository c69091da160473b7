#pragma once
// Clips a widget to a rounded rectangle with smooth (antialiased) corners, which a widget mask
// cannot do.

#include <QGraphicsEffect>

class RoundedCornersEffect final : public QGraphicsEffect {
public:
    explicit RoundedCornersEffect(qreal radius, QObject* parent = nullptr)
        : QGraphicsEffect(parent)
        , m_radius(radius)
    {
    }

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_radius;
};
