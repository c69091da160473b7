/*
 * Keeps a table from widgets to functions that produce their spoken text, and gives Qt an
 * accessibility factory that answers for the widgets in it. The interface looks the function up on
 * each request for the name, so the table is the one shared state.
 */
#include "SpokenElement.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace {

QHash<const QObject*, std::function<QString()>>& spokenTexts()
{
    static QHash<const QObject*, std::function<QString()>> texts;
    return texts;
}

class SpokenElementAccessible final : public QAccessibleWidget {
public:
    explicit SpokenElementAccessible(QWidget* widget)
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
        // The entry can already be gone while the widget is being destroyed; the name is then
        // empty.
        const auto found = spokenTexts().constFind(object());
        return found != spokenTexts().cend() ? (*found)() : QString();
    }
};

QAccessibleInterface* spokenElementFactory(const QString&, QObject* object)
{
    // Returning null for other objects leaves them to Qt's remaining factories.
    if (object && object->isWidgetType() && spokenTexts().contains(object))
        return new SpokenElementAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void presentAsSpokenElement(QWidget* widget, std::function<QString()> spokenText)
{
    // A static initialiser runs once, so the factory is installed a single time however many
    // widgets are registered.
    static const bool installed = [] {
        QAccessible::installFactory(spokenElementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    spokenTexts().insert(widget, std::move(spokenText));
    // The pointer serves as a key here and is not dereferenced. Without the removal, a later
    // widget at the same address would inherit the old text.
    QObject::connect(widget, &QObject::destroyed, [widget] { spokenTexts().remove(widget); });
}
