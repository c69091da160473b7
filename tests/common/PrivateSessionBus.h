#pragma once
// A session bus of this test process's own: parallel tests then never hear each other's
// signals. It stands in for the bus the run was given and so exists only when there is one; its
// daemon ends with this object, or with the process if that dies first.

#include <QByteArray>
#include <QProcess>

class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

private:
    QProcess m_daemon;
    QByteArray m_givenAddress;
};
