#include "KeyboardNavigation.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QHash>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

namespace {

// A control, or a scrolling area with the controls it holds, placed in the reading order as one.
struct Unit {
    QRect bounds;
    bool isArea = false;
    QList<QWidget*> controls;

    int readingY() const { return isArea ? bounds.top() : bounds.center().y(); }
    // Units read at or above this line share the unit's row; an area has a row of its own.
    int rowBottom() const { return isArea ? bounds.top() : bounds.bottom(); }
};

bool takesTabFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled() && !widget->focusProxy() &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The outermost scrolling area strictly between `control` and `container`, if any.
QAbstractScrollArea* outermostArea(QWidget* control, const QWidget* container)
{
    QAbstractScrollArea* outermost = nullptr;
    for (QWidget* parent = control->parentWidget(); parent && parent != container;
         parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent))
            outermost = area;
    }
    return outermost;
}

QRect boundsIn(const QWidget* container, const QWidget* widget)
{
    return {widget->mapTo(container, QPoint(0, 0)), widget->size()};
}

// `controls` under `container` in reading order. What a scrolling area holds is read where the
// area stands, in the order of its own content, not where it happens to be scrolled to.
QList<QWidget*> readingOrder(const QWidget* container, const QList<QWidget*>& controls)
{
    QList<Unit> units;
    QHash<QAbstractScrollArea*, QList<QWidget*>> held;
    for (QWidget* control : controls) {
        QAbstractScrollArea* area = outermostArea(control, container);
        if (!area)
            area = qobject_cast<QAbstractScrollArea*>(control);
        if (area)
            held[area].append(control);
        else
            units.append({boundsIn(container, control), false, {control}});
    }
    for (auto it = held.begin(); it != held.end(); ++it) {
        QAbstractScrollArea* area = it.key();
        QList<QWidget*> inside = it.value();
        const bool areaTakesFocus = inside.removeAll(area) > 0;
        Unit unit{boundsIn(container, area), true, readingOrder(area, inside)};
        if (areaTakesFocus)
            unit.controls.prepend(area);
        units.append(unit);
    }
    std::stable_sort(units.begin(), units.end(),
                     [](const Unit& a, const Unit& b) { return a.readingY() < b.readingY(); });
    QList<QWidget*> ordered;
    for (auto rowStart = units.begin(); rowStart != units.end();) {
        const auto rowEnd = std::find_if(rowStart, units.end(), [&](const Unit& unit) {
            return unit.readingY() > rowStart->rowBottom();
        });
        std::stable_sort(rowStart, rowEnd, [](const Unit& a, const Unit& b) {
            return a.bounds.left() < b.bounds.left();
        });
        for (auto unit = rowStart; unit != rowEnd; ++unit)
            ordered.append(unit->controls);
        rowStart = rowEnd;
    }
    return ordered;
}

// The controls under `root` in reading order, and with them `current` even when it no longer takes
// the focus (a row being hidden), so that the focus moves on from where it was.
QList<QWidget*> controlsInReadingOrder(QWidget* root, QWidget* current)
{
    QList<QWidget*> controls;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget == current || takesTabFocus(widget))
            controls.append(widget);
    }
    return readingOrder(root, controls);
}

} // namespace

bool focusNextControlInReadingOrder(QWidget* root, bool forward)
{
    QWidget* current = root->focusWidget();
    if (current && !root->isAncestorOf(current))
        current = nullptr;
    const QList<QWidget*> controls = controlsInReadingOrder(root, current);
    const qsizetype size = controls.size();
    const qsizetype at = controls.indexOf(current);
    for (qsizetype step = 1; step <= size; ++step) {
        const qsizetype index = at < 0 ? (forward ? step - 1 : size - step)
                                       : (at + (forward ? step : size - step)) % size;
        QWidget* next = controls.at(index);
        if (next != current && takesTabFocus(next)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool pressFocusedButton(QWidget* root, const QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(root->focusWidget());
    if (!button || !button->isEnabled() || !root->isAncestorOf(button))
        return false;
    button->animateClick();
    return true;
}
