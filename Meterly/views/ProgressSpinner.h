#pragma once
// A small indeterminate spinner: an arc in `tint` that turns while the spinner is visible.
// Its accessible name is "Refreshing Codex accounts".

#include <QColor>
#include <QWidget>

class QVariantAnimation;

class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    ProgressSpinner(const QColor& tint, int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_tint;
    QVariantAnimation* m_turn;
};
