#include "SingleInstance.h"

#include "shared/SettingsFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <optional>
#include <unistd.h>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr int kConnectAttempts = 10;

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString runtimePath(const QString& suffix)
{
    const QByteArray folder = meterlyConfigFolder().toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    return runtimeFolder() + QStringLiteral("/meterly-") + key + suffix;
}

// Without XDG_RUNTIME_DIR, Qt falls back to a folder under /tmp, which another user may own;
// it then answers with no folder at all, and the lock would land in "/".
std::optional<QString> runtimeFolderProblem()
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return QStringLiteral("Meterly needs a private runtime folder, but %1/runtime-%2 belongs "
                              "to another user. Set XDG_RUNTIME_DIR to a folder that only you own.")
            .arg(QDir::tempPath(), qEnvironmentVariable("USER"));
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::geteuid())
        return QStringLiteral("Meterly needs a private runtime folder, but %1 is not a folder "
                              "you own. Set XDG_RUNTIME_DIR to a folder that only you own.")
            .arg(QDir::toNativeSeparators(folder));
    return std::nullopt;
}

// A lock that names no process, as a crash while writing it leaves, keeps its owner unknown
// for good; once it is old enough that no start can still be writing it, it is stale.
bool isUnreadableAndOld(const QLockFile& lock, const QString& path)
{
    qint64 pid = 0;
    QString hostName;
    QString appName;
    if (lock.getLockInfo(&pid, &hostName, &appName))
        return false;
    const QDateTime modified = QFileInfo(path).lastModified();
    return modified.isValid() &&
           modified.msecsTo(QDateTime::currentDateTime()) >
               std::chrono::milliseconds(SingleInstance::kUnreadableLockAge).count();
}

} // namespace

QString SingleInstance::lockPath()
{
    return runtimePath(QStringLiteral(".lock"));
}
QString SingleInstance::serverName()
{
    return runtimePath(QStringLiteral(".socket"));
}

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
    , m_lock(lockPath())
    , m_server(new QLocalServer(this))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

SingleInstance::~SingleInstance() = default;

Expected<SingleInstance::Lock, QString> SingleInstance::acquire()
{
    if (const auto problem = runtimeFolderProblem())
        return unexpected(*problem);
    bool taken = m_lock.tryLock(0);
    if (!taken && m_lock.error() == QLockFile::LockFailedError &&
        isUnreadableAndOld(m_lock, lockPath())) {
        m_lock.removeStaleLockFile();
        taken = m_lock.tryLock(0);
    }
    if (!taken) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return Lock::HeldByRunningInstance;
        return unexpected(QStringLiteral("Meterly could not create its lock file %1: %2")
                              .arg(QDir::toNativeSeparators(lockPath()),
                                   m_lock.error() == QLockFile::PermissionError
                                       ? QStringLiteral("permission denied")
                                       : QStringLiteral("the file cannot be written")));
    }
    // Holding the lock, any socket file there was left by an instance that crashed.
    QLocalServer::removeServer(serverName());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(serverName());
    return Lock::Taken;
}

bool SingleInstance::askRunningInstanceToShow()
{
    // The running instance may have taken the lock a moment ago and not listen yet.
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(serverName());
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

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one request is ignored, and nobody gets to send much.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == kShowRequest)
                Q_EMIT showRequested();
            socket->disconnectFromServer();
        });
    }
}
