#pragma once
// A 1-high hairline that takes the width left over in its row.

#include <QWidget>

class HairlineRule : public QWidget {
    Q_OBJECT
public:
    explicit HairlineRule(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
