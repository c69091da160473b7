#include "PlainToolTip.h"

#include "shared/OutsideText.h"

#include <QTextDocument>
#include <QWidget>

void setPlainToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(Qt::convertFromPlainText(displayText(text), Qt::WhiteSpaceNormal));
    // Readers take the tool tip as the description; they get the text, not its markup.
    widget->setAccessibleDescription(displayText(text));
}
