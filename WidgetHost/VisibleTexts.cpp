/*
 * Collects label texts by walking the widget tree depth first: a widget's own text comes before
 * its children's, and children in a layout come before the others.
 */
#include "VisibleTexts.h"

#include <QLabel>
#include <QLayout>
#include <QSet>

namespace {

void collectLayoutWidgets(const QLayout* layout, QList<QWidget*>& widgets)
{
    for (int i = 0; i < layout->count(); ++i) {
        // A spacer is neither widget nor layout and is skipped; a nested layout is entered in
        // place, so its widgets keep their position.
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            widgets.append(item->widget());
        else if (item->layout())
            collectLayoutWidgets(item->layout(), widgets);
    }
}

QList<QWidget*> childrenInReadingOrder(const QWidget* parent)
{
    QList<QWidget*> ordered;
    if (parent->layout())
        collectLayoutWidgets(parent->layout(), ordered);
    const QSet<QWidget*> laidOut(ordered.cbegin(), ordered.cend());
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!laidOut.contains(child) && !child->isWindow())
            ordered.append(child);
    }
    return ordered;
}

void collectTexts(const QWidget* root, const QWidget* widget, QStringList& texts)
{
    // Visibility is judged relative to the root, so the root need not be on screen; a hidden
    // widget drops its whole subtree.
    if (widget != root && !widget->isVisibleTo(root))
        return;
    if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        texts.append(label->text());
    for (const QWidget* child : childrenInReadingOrder(widget))
        collectTexts(root, child, texts);
}

} // namespace

QStringList visibleTexts(const QWidget* root)
{
    QStringList texts;
    collectTexts(root, root, texts);
    return texts;
}
