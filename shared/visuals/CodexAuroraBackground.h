#pragma once
// The dark aurora backdrop of the panel and the widget: midnight with an indigo glow at the top
// right and a blue one at the bottom left. A plain container: give it a layout and put the
// screen's content inside, or place it behind other widgets.

#include <QWidget>

class CodexAuroraBackground : public QWidget {
    Q_OBJECT
public:
    explicit CodexAuroraBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
