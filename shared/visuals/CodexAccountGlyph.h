#pragma once
// The account mark: a glowing accent-gradient circle with a terminal symbol, `size` square.
// Decorative, so it has no accessible name.

#include <QWidget>

class CodexAccountGlyph : public QWidget {
    Q_OBJECT
public:
    // `glowHost`: a roomier ancestor for the glow when the parent fits the glyph tightly.
    explicit CodexAccountGlyph(qreal size, QWidget* parent = nullptr, QWidget* glowHost = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
};
