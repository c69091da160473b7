#pragma once
// Plain-text labels in a brand font and colour; the text is shown literally, whatever its source.
//
//     auto* wordmark = styledLabel("METERLY", tracked(microFont(), 1.25), Palette::periwinkle());

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color,
                    QWidget* parent = nullptr);

// Sets the colour the widget's text is drawn in (its WindowText role).
void setTextColor(QWidget* widget, const QColor& color);
