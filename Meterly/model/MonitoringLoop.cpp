#include "MonitoringLoop.h"

#include "AppModel.h"
#include "AppSettings.h"

MonitoringLoop::MonitoringLoop(AppModel& model, std::unique_ptr<WaitTimer> timer)
    : m_model(model)
    , m_timer(std::move(timer))
{
    connect(&m_model, &AppModel::refreshFinished, this, &MonitoringLoop::onRefreshFinished);
    connect(m_timer.get(), &WaitTimer::timeout, this, &MonitoringLoop::onTimeout);
    refreshWhenIdle();
}

void MonitoringLoop::refreshWhenIdle()
{
    if (m_model.isRefreshing()) {
        m_state = State::WaitingForIdle;
        return;
    }
    m_state = State::Refreshing;
    m_model.refresh();
}

void MonitoringLoop::onRefreshFinished()
{
    switch (m_state) {
    case State::WaitingForIdle:
        // Let the finished refresh's other listeners see it before the next one starts.
        m_state = State::RefreshQueued;
        QMetaObject::invokeMethod(this, &MonitoringLoop::refreshWhenIdle, Qt::QueuedConnection);
        break;
    case State::Refreshing:
        waitInterval();
        break;
    case State::RefreshQueued:
    case State::Waiting:
        break;
    }
}

void MonitoringLoop::onTimeout()
{
    // A refresh of every account that runs already stands in for this one, as it would for any
    // caller; one of some accounts ends first and this one follows it.
    m_state = State::Refreshing;
    m_model.refresh();
}

void MonitoringLoop::waitInterval()
{
    m_state = State::Waiting;
    m_timer->start(AppSettings::refreshWait(m_model.refreshIntervalMinutes()));
}
