#pragma once
// One Meterly per user and settings folder. The first start holds a lock file and listens on a
// local socket (InstanceSocket.h); a later start finds the lock held, asks the running one to
// show its panel, and exits; `meterly refresh` asks it to read through the same socket. A lock
// left by a crashed instance is taken over (QLockFile removes a lock whose process is gone), and
// so is the socket it left behind.

#include "shared/Expected.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Lock { Taken, HeldByRunningInstance };

    // Takes the lock and starts listening. The error says, for the user, why neither this nor
    // another instance can hold the lock.
    Expected<Lock, QString> acquire();
    // Asks the instance that holds the lock to show its panel; false when it cannot be reached.
    bool askRunningInstanceToShow();

    // A lock that names no process and is older than this was left half-written.
    static constexpr std::chrono::minutes kUnreadableLockAge{1};

    // Called for each request to read now: the profile asked for (absent for every account), and
    // the function that sends the answer and closes the connection.
    using RefreshHandler = std::function<void(const std::optional<QString>& profileId,
                                              std::function<void(const QByteArray&)> answer)>;
    void setRefreshHandler(RefreshHandler handler);

Q_SIGNALS:
    void showRequested();

private:
    void onConnection();

    QLockFile m_lock;
    QLocalServer* m_server;
    RefreshHandler m_refreshHandler;
};
