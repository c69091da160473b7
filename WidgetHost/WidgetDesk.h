#pragma once
// The placed widgets of a running host: one window per placement, reloaded by kind on request,
// with their positions saved as the user moves them.

#include "TimelineReloadListener.h"
#include "WidgetPlacements.h"
#include "WidgetPluginInterface.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class WidgetWindow;

class WidgetDesk final : public QObject {
    Q_OBJECT
public:
    // Intents run as `intentProgram` --intent <identifier>: this host, normally.
    WidgetDesk(const WidgetBundle& bundle, const QString& intentProgram, QObject* parent = nullptr);
    ~WidgetDesk() override;

    void show();

private:
    void reloadKind(const QString& kind);
    void savePositions();

    std::vector<std::unique_ptr<WidgetWindow>> m_windows;
    TimelineReloadListener m_reloadListener;
    QTimer m_saveTimer;
};
