#pragma once
// A capsule track `height` high across the width it gets, filled from the left to `remaining`
// percent in the limitTone() fill, with a glow in the tone colour. Values above 100 are not
// clamped (callers pass 0..100); below 0 nothing is filled. No accessible name: the percentage
// is shown as text beside it.

#include <QWidget>

class ShadowLayer;

class CodexLimitTrack : public QWidget {
    Q_OBJECT
public:
    CodexLimitTrack(qint64 remaining, qreal height, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The filled part, in widget coordinates; empty when nothing is filled.
    QRectF fillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 m_remaining;
    qreal m_height;
    ShadowLayer* m_glow;
};
