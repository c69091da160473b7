#pragma once
// One symbol (SymbolIcon.h) drawn in a tint, `size` square.

#include "visuals/SymbolIcon.h"

#include <QColor>
#include <QWidget>

class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, const QColor& tint, int size, QWidget* parent = nullptr);

    Symbol symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Symbol m_symbol;
    QColor m_tint;
};
