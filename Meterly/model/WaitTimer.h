#pragma once
// The wait between two refreshes of the monitoring loop. Behind an interface so that tests can
// fire it by hand instead of waiting minutes.

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class WaitTimer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // (Re)arms the single-shot wait.
    virtual void start(std::chrono::milliseconds interval) = 0;

Q_SIGNALS:
    void timeout();
};

using WaitTimerFactory = std::function<std::unique_ptr<WaitTimer>()>;

// Waits on CLOCK_BOOTTIME, so an interval keeps counting while the computer sleeps.
WaitTimerFactory bootWaitTimerFactory();
