#pragma once
// Refreshes the model at once and then after every interval. The first refresh waits for one
// that is already running to end, so replacing the loop never drops it.

#include "WaitTimer.h"

#include <QObject>

#include <memory>

class AppModel;

class MonitoringLoop : public QObject {
public:
    MonitoringLoop(AppModel& model, std::unique_ptr<WaitTimer> timer);

private:
    enum class State { WaitingForIdle, RefreshQueued, Refreshing, Waiting };

    void refreshWhenIdle();
    void onRefreshFinished();
    void onTimeout();
    void waitInterval();

    AppModel& m_model;
    std::unique_ptr<WaitTimer> m_timer;
    State m_state = State::WaitingForIdle;
};
