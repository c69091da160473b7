#include "SingleInstance.h"

#include "platform/InstanceSocket.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSysInfo>
#include <QThread>

#include <optional>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr int kConnectAttempts = 10;

// The computer named in the lock when it is not this one; absent for this one or no name.
std::optional<QString> otherHostOf(const QLockFile& lock)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (!lock.getLockInfo(&pid, &hostName, &appName) || hostName.isEmpty() ||
        hostName == QSysInfo::machineHostName())
        return std::nullopt;
    return hostName;
}

// A lock that names no process, as a crash while writing it leaves, or one of another computer,
// whose process cannot be looked for, keeps its owner unknown for good; once it is old enough
// that no start can still be writing it, it is stale.
bool isUnknowableAndOld(const QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock.getLockInfo(&pid, &hostName, &appName) && !otherHostOf(lock))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() &&
           modified.msecsTo(QDateTime::currentDateTime()) >
               std::chrono::milliseconds(SingleInstance::kUnreadableLockAge).count();
}

// Why what stands at the lock's path can never be a lock Meterly takes or asks.
std::optional<QString> unusableLock(const QString& path)
{
    const QFileInfo info(path);
    const QString start = QStringLiteral("Meterly could not take its lock file %1: it is a ")
                              .arg(QDir::toNativeSeparators(path));
    if (info.isSymLink())
        return start + QStringLiteral("symbolic link. Remove it and start Meterly again.");
    if (info.isDir())
        return start + QStringLiteral("folder. Remove it and start Meterly again.");
    return std::nullopt;
}

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
    , m_lock(InstanceSocket::lockPath())
    , m_server(new QLocalServer(this))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

Expected<SingleInstance::Lock, QString> SingleInstance::acquire()
{
    if (const auto problem = InstanceSocket::runtimeFolderProblem())
        return unexpected(*problem);
    const QString path = InstanceSocket::lockPath();
    if (const auto problem = unusableLock(path))
        return unexpected(*problem);
    bool taken = m_lock.tryLock(0);
    if (!taken && m_lock.error() == QLockFile::LockFailedError &&
        isUnknowableAndOld(m_lock, path)) {
        m_lock.removeStaleLockFile();
        taken = m_lock.tryLock(0);
    }
    if (!taken) {
        if (m_lock.error() == QLockFile::LockFailedError) {
            if (const auto host = otherHostOf(m_lock))
                return unexpected(QStringLiteral("Meterly could not take its lock file %1: "
                                                 "Meterly on the computer %2 holds it.")
                                      .arg(QDir::toNativeSeparators(path), *host));
            return Lock::HeldByRunningInstance;
        }
        return unexpected(QStringLiteral("Meterly could not create its lock file %1: %2")
                              .arg(QDir::toNativeSeparators(InstanceSocket::lockPath()),
                                   m_lock.error() == QLockFile::PermissionError
                                       ? QStringLiteral("permission denied")
                                       : QStringLiteral("the file cannot be written")));
    }
    // Holding the lock, any socket file there was left by an instance that crashed.
    QLocalServer::removeServer(InstanceSocket::socketPath());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(InstanceSocket::socketPath());
    return Lock::Taken;
}

bool SingleInstance::askRunningInstanceToShow()
{
    // The running instance may have taken the lock a moment ago and not listen yet.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(InstanceSocket::socketPath());
        if (socket.waitForConnected(500)) {
            socket.write(kShowRequest);
            const bool written = socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
            return written;
        }
        QThread::msleep(200);
    }
    return false;
}

void SingleInstance::setRefreshHandler(RefreshHandler handler)
{
    m_refreshHandler = std::move(handler);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the known requests is ignored, and nobody gets to send much.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == kShowRequest) {
                Q_EMIT showRequested();
            } else if (const auto refresh = InstanceSocket::parseRefreshRequest(line);
                       refresh && m_refreshHandler) {
                // The asker waits for the answer; one that has gone away gets none.
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
                m_refreshHandler(refresh->profileId,
                                 [socket = QPointer(socket)](const QByteArray& answer) {
                                     if (!socket)
                                         return;
                                     socket->write(answer);
                                     socket->disconnectFromServer();
                                 });
                return;
            }
            socket->disconnectFromServer();
        });
    }
}
