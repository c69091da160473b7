#pragma once
// The account mark: a glowing accent-gradient circle with a terminal symbol, `size` square.
// Decorative, so it has no accessible name.

#include <QWidget>

class CodexAccountGlyph : public QWidget {
    Q_OBJECT
public:
    explicit CodexAccountGlyph(qreal size, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};
