#pragma once
// What a widget plug-in offers the host: a bundle of widgets, each with a static configuration, a
// timeline provider, the intents its buttons run and the views of its entries. The version in the
// IID changes with every incompatible change, so the host refuses an old plug-in by name.

#include <QAbstractButton>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QtPlugin>

#include <functional>
#include <memory>

class QWidget;

#define METERLY_WIDGET_BUNDLE_IID "dev.meterly.WidgetBundle/1"

enum class WidgetFamily { Small, Medium, Large };

// One moment of a widget's timeline. Each widget has its own entry type; the host only needs the
// date and the JSON form it prints for scripts.
class WidgetEntry {
public:
    virtual ~WidgetEntry() = default;
    // When the host should start showing this entry, as seconds since 2001.
    virtual double displayDate() const = 0;
    virtual QJsonObject toJson() const = 0;
};
using WidgetEntryPtr = std::shared_ptr<const WidgetEntry>;

struct TimelineContext {
    WidgetFamily family = WidgetFamily::Small;
    // The entry is for the widget gallery, not for a placed widget.
    bool isPreview = false;
};

struct Timeline {
    QList<WidgetEntryPtr> entries;
    // The host asks for a new timeline once this moment (seconds since 2001) has passed.
    double reloadAfter = 0;
};

// Each operation calls its completion exactly once; the host may call from any thread.
class TimelineProvider {
public:
    virtual ~TimelineProvider() = default;
    virtual WidgetEntryPtr placeholder(const TimelineContext& context) const = 0;
    virtual void getSnapshot(const TimelineContext& context,
                             const std::function<void(WidgetEntryPtr)>& completion) const = 0;
    virtual void getTimeline(const TimelineContext& context,
                             const std::function<void(Timeline)>& completion) const = 0;
};

// An action a widget button runs. The host runs it in a process of its own, then reloads.
class WidgetIntent {
public:
    virtual ~WidgetIntent() = default;
    // Short and stable: the host names intents by it on its command line.
    virtual QString identifier() const = 0;
    virtual QString title() const = 0;
    virtual void perform() const = 0;
};

struct WidgetConfiguration {
    QString kind;
    QString displayName;
    QString description;
    QList<WidgetFamily> supportedFamilies;
};

class DesktopWidget {
public:
    virtual ~DesktopWidget() = default;
    virtual WidgetConfiguration configuration() const = 0;
    virtual const TimelineProvider& provider() const = 0;
    virtual QList<const WidgetIntent*> intents() const = 0;
    // Fills the whole widget, under the content and its margins.
    virtual QWidget* createContainerBackground(QWidget* parent) const = 0;
    // The view of an entry that this widget's provider built. It covers the whole widget, so
    // glows and shadows may reach into the margins; the host then sets the content margins with
    // QWidget::setContentsMargins().
    virtual QWidget* createView(const WidgetEntry& entry, WidgetFamily family,
                                QWidget* parent) const = 0;
};

// The plug-in's root object.
class WidgetBundle {
public:
    virtual ~WidgetBundle() = default;
    virtual QList<const DesktopWidget*> widgets() const = 0;
};

Q_DECLARE_INTERFACE(WidgetBundle, METERLY_WIDGET_BUNDLE_IID)

// A button in a widget view runs an intent when the host sees this property on it.
inline constexpr char kWidgetIntentProperty[] = "meterlyWidgetIntent";

inline void bindIntent(QAbstractButton* button, const WidgetIntent& intent)
{
    button->setProperty(kWidgetIntentProperty, intent.identifier());
}
