#include "TextFit.h"

#include "visuals/FittingLabel.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace {

QString describe(const QWidget* widget, const QString& text, const QRect& needed,
                 const QRect& offered)
{
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                            : widget->objectName(),
             text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(offered.width())
        .arg(offered.height());
}

bool insideScrollArea(const QWidget* widget, const QWidget* root)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != root;
         parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    }
    return false;
}

// The rectangle the text takes inside `area`, laid out as the widget lays it out.
QRect textRect(const QFontMetrics& metrics, const QRect& area, int flags, const QString& text)
{
    // Wrapped text may take as many lines as it needs below the area: that is what is compared.
    const QRect room(area.topLeft(), QSize(area.width(), std::max(area.height(), 1 << 20)));
    return metrics.boundingRect(room, flags, text);
}

void checkLabel(const QLabel* label, QStringList& clipped)
{
    if (label->text().isEmpty())
        return;
    const int margin = label->margin();
    const QRect area = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const int flags = int(label->alignment() & ~Qt::AlignVertical_Mask) | Qt::AlignTop |
                      (label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QRect needed = textRect(label->fontMetrics(), area, flags, label->text());
    // A fitting label may shrink its text this far before it has to elide it.
    const auto* fitting = qobject_cast<const FittingLabel*>(label);
    const qreal shrinks = fitting ? fitting->minimumScale() : 1.0;
    if (needed.width() * shrinks > area.width() || needed.height() > area.height())
        clipped.append(describe(label, label->text(), needed, area));
}

void checkButton(const QAbstractButton* button, QStringList& clipped)
{
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    if (text.isEmpty())
        return;
    const QFontMetrics metrics = button->fontMetrics();
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const QRect needed(0, 0, metrics.horizontalAdvance(text) + icon, metrics.height());
    if (needed.width() > button->width() || needed.height() > button->height())
        clipped.append(describe(button, text, needed, button->rect()));
}

void checkCombo(const QComboBox* combo, QStringList& clipped)
{
    const QSize hint = combo->sizeHint();
    if (hint.width() > combo->width() || combo->fontMetrics().height() > combo->height())
        clipped.append(describe(combo, combo->currentText(), QRect(QPoint(), hint), combo->rect()));
}

void checkSpinBox(const QAbstractSpinBox* box, QStringList& clipped)
{
    const QSize hint = box->sizeHint();
    if (hint.width() > box->width() || box->fontMetrics().height() > box->height())
        clipped.append(describe(box, box->text(), QRect(QPoint(), hint), box->rect()));
}

void checkField(const QLineEdit* field, QStringList& clipped)
{
    // A field scrolls its text sideways; only its height can cut the text.
    const QSize hint = field->sizeHint();
    if (hint.height() > field->height())
        clipped.append(describe(field, field->text(), QRect(QPoint(), hint), field->rect()));
}

} // namespace

QStringList clippedTexts(const QWidget* root)
{
    QStringList clipped;
    const QRect window = root->window()->rect();
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const qsizetype before = clipped.size();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            checkLabel(label, clipped);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            checkButton(button, clipped);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            checkCombo(combo, clipped);
        else if (const auto* box = qobject_cast<const QAbstractSpinBox*>(widget))
            checkSpinBox(box, clipped);
        // A spin box's own field is drawn inside the box's frame, so the box is what is checked.
        else if (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()))
            continue;
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            checkField(field, clipped);
        else
            continue;
        // A text that fits its widget can still be cut by the window's edge.
        const QRect placed(widget->mapTo(root->window(), QPoint(0, 0)), widget->size());
        if (clipped.size() == before && !insideScrollArea(widget, root) && !window.contains(placed))
            clipped.append(describe(widget, QStringLiteral("(whole widget)"), placed, window));
    }
    return clipped;
}
