#pragma once
// A single-shot timer on CLOCK_BOOTTIME. QTimer runs on CLOCK_MONOTONIC, which stops while the
// computer sleeps; deadlines and refresh intervals must keep counting through a suspend.

#include <QObject>

#include <chrono>

class QSocketNotifier;

class BootTimer : public QObject {
    Q_OBJECT
public:
    explicit BootTimer(QObject* parent = nullptr);
    ~BootTimer() override;

    // (Re)arms the timer; a zero or negative interval fires on the next event-loop pass.
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void timeout();

private:
    void onReadable();
    void fire();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    bool m_active = false;
};
