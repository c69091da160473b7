#pragma once
// The glowing status dot, and the reset-credit count on a capsule ("3 RESETS").

#include <QColor>
#include <QWidget>

class SignalDot final : public QWidget {
    Q_OBJECT
public:
    explicit SignalDot(const QColor& color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

class CreditBadge final : public QWidget {
    Q_OBJECT
public:
    explicit CreditBadge(qint64 count, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
