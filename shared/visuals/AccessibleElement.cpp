/*
 * Shows a widget to assistive tools as one static text without children. A shared table maps each
 * registered widget to a function giving its name; Qt asks the factory for an interface, and only
 * widgets in the table get this one. Registration must therefore come before Qt builds the
 * widget's interface.
 */
#include "AccessibleElement.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

QHash<const QObject*, std::function<QString()>>& elementNames()
{
    static QHash<const QObject*, std::function<QString()>> texts;
    return texts;
}

class OneElementAccessible final : public QAccessibleWidget {
public:
    explicit OneElementAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    {
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        // The function runs on each query, so the name can follow changing content.
        const auto found = elementNames().constFind(object());
        return found != elementNames().cend() ? (*found)() : QString();
    }
};

QAccessibleInterface* oneElementFactory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && elementNames().contains(object))
        return new OneElementAccessible(static_cast<QWidget*>(object));
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

} // namespace

void presentAsOneAccessibleElement(QWidget* widget, std::function<QString()> name)
{
    static const bool installed = [] {
        QAccessible::installFactory(oneElementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    elementNames().insert(widget, std::move(name));
    // Without this, a later object at the same address would inherit the entry. The pointer serves
    // only as a key here.
    QObject::connect(widget, &QObject::destroyed, [widget] { elementNames().remove(widget); });
}

void presentAsOneAccessibleElement(QWidget* widget, const QString& name)
{
    // In this order: naming the widget makes Qt build its accessible interface.
    presentAsOneAccessibleElement(widget, std::function<QString()>([name] { return name; }));
    widget->setAccessibleName(name);
}
