/*
 * Marks a widget with a dynamic property and, once per process, installs an accessibility factory
 * that checks objects for that mark. A marked widget gets an interface that reports static text
 * and no children, and other objects are left to the remaining factories.
 */
#include "SingleAccessibleElement.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr char kOneElementProperty[] = "meterlyOneAccessibleElement";

class OneElementAccessible final : public QAccessibleWidget {
public:
    explicit OneElementAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* oneElementFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget && widget->property(kOneElementProperty).toBool())
        return new OneElementAccessible(widget);
    return nullptr;
}

} // namespace

void presentAsOneAccessibleElement(QWidget* widget, const QString& name)
{
    // The initializer of a function-local static runs on the first call only, so later calls do
    // not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(oneElementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The mark goes on before the name, since a name change can make Qt ask for the widget's
    // interface, which it then caches.
    widget->setProperty(kOneElementProperty, true);
    widget->setAccessibleName(name);
}
