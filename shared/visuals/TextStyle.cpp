/*
 * Creates labels whose text is never read as markup, and recolours a widget through a copied
 * palette so that its other colour roles stay unchanged.
 */
#include "TextStyle.h"

#include "shared/OutsideText.h"

#include <QLabel>

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(displayText(text), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}
