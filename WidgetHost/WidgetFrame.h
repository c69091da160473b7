#pragma once
// The surface of one widget: the family's fixed size, rounded corners, the widget's container
// background under everything and the view of the current entry inside the content margins.

#include "WidgetPluginInterface.h"

#include <QWidget>

class WidgetFrame final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kContentMargin = 16;
    static constexpr qreal kCornerRadius = 22;

    static QSize familySize(WidgetFamily family);

    WidgetFrame(const DesktopWidget& widget, WidgetFamily family, QWidget* parent = nullptr);

    WidgetFamily family() const { return m_family; }
    void showEntry(const WidgetEntry& entry);
    const QWidget* view() const { return m_view; }

Q_SIGNALS:
    // A button of the view that runs an intent was clicked.
    void intentRequested(const QString& identifier);

private:
    void bindIntentButtons();

    const DesktopWidget& m_widget;
    WidgetFamily m_family;
    QWidget* m_background = nullptr;
    QWidget* m_view = nullptr;
};
