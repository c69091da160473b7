#pragma once
// The plug-in's entry point: the bundle with the one widget the extension offers.

#include "MeterlyWidget.h"
#include "host/WidgetPluginInterface.h"

#include <QObject>

class MeterlyWidgetBundle final : public QObject, public WidgetBundle {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID METERLY_WIDGET_BUNDLE_IID)
    Q_INTERFACES(WidgetBundle)
public:
    QList<const DesktopWidget*> widgets() const override;

private:
    MeterlyWidget m_widget;
};
