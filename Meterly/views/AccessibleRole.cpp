/*
 * Keeps a table from widget to role and answers Qt's requests for accessible interfaces from it.
 */
#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

QHash<const QObject*, QAccessible::Role>& roles()
{
    static QHash<const QObject*, QAccessible::Role> byWidget;
    return byWidget;
}

QAccessibleInterface* roleFactory(const QString&, QObject* object)
{
    const auto found = roles().constFind(object);
    // Null leaves the object to Qt's other factories.
    if (found == roles().cend() || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), *found);
}

} // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role)
{
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    roles().insert(widget, role);
    // Without this, a new widget at the same address would inherit the role.
    QObject::connect(widget, &QObject::destroyed, [widget] { roles().remove(widget); });
    // An interface Qt made before (naming a widget makes one) would keep the old role.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(widget);
    // The role is stored before this query, so an interface made by the query already has it. A
    // deleted one is rebuilt through the factory when next asked for.
    if (existing && existing->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}
