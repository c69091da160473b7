#pragma once
// One placed widget on the desktop: a frameless window below normal windows that shows the
// current entry of its timeline, asks for a new timeline when the old one says so or when asked,
// and runs the intents of its buttons.

#include "WidgetPlacements.h"
#include "WidgetPluginInterface.h"
#include "platform/BootTimer.h"
#include "shared/Instant.h"

#include <QWidget>

class WidgetFrame;

class WidgetWindow final : public QWidget {
    Q_OBJECT
public:
    WidgetWindow(const DesktopWidget& widget, const WidgetPlacement& placement,
                 const QString& intentProgram, const Clock& clock = Clock::system());

    WidgetPlacement placement() const;
    // Asks the provider for a new timeline; the current entry stays until it arrives.
    void reloadTimeline();

Q_SIGNALS:
    void moved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void acceptTimeline(Timeline timeline);
    void showCurrentEntry();
    void runIntent(const QString& identifier);

    const DesktopWidget& m_widget;
    const Clock& m_clock;
    WidgetPlacement m_placement;
    QString m_intentProgram;
    WidgetFrame* m_frame;
    BootTimer m_wakeTimer;
    Timeline m_timeline;
};
