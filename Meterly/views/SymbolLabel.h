#pragma once
// A symbol followed by text that wraps onto as many lines as it needs, both in one colour: the
// panel's warning banner, a card's missing-limits note, the settings window's error line.
// The text's object name is "symbolLabelText".

#include "visuals/SymbolIcon.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QLabel;

class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    SymbolLabel(Symbol symbol, const QString& text, const QFont& font, const QColor& color,
                QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* m_text;
};
