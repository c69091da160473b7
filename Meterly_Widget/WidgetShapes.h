#pragma once
// Small drawn pieces of the widget views: a symbol, a hairline rule and the plan chip.

#include "visuals/SymbolIcon.h"

#include <QColor>
#include <QIcon>
#include <QWidget>

// A symbol of the shared set, `size` square, in `tint`. Decorative: no accessible name.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, const QColor& tint, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};

// A `hairline` rectangle: 1 wide and as high as the row when `height` is 0.
class HairlineRule final : public QWidget {
    Q_OBJECT
public:
    explicit HairlineRule(int height = 0, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The upper-cased plan on an indigo capsule ("PLUS"), elided when its row gives it less room.
class PlanChip final : public QWidget {
    Q_OBJECT
public:
    explicit PlanChip(const QString& planLabel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
