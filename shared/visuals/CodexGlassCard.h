#pragma once
// A frosted card: a faint white rounded rectangle with a gradient hairline, casting a soft shadow
// below itself. A container that adds no padding: give it a layout (with the margins you want)
// and put your content inside.
//
//     auto* card = new CodexGlassCard(17);
//     auto* column = new QVBoxLayout(card);
//     column->setContentsMargins(14, 14, 14, 14);

#include <QWidget>

class ShadowLayer;

class CodexGlassCard : public QWidget {
    Q_OBJECT
public:
    explicit CodexGlassCard(qreal cornerRadius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qreal m_cornerRadius;
    ShadowLayer* m_shadow;
};
