#pragma once
// A one-line label that shrinks its font down to `minimumScale` of its size to fit the width it
// gets, and only then elides. text() is the text shown literally on one line, cut where no line
// could show more.

#include <QLabel>

class FittingLabel : public QLabel {
    Q_OBJECT
public:
    FittingLabel(const QString& text, qreal minimumScale, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    qreal minimumScale() const { return m_minimumScale; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_minimumScale;
};
