#include "SingleInstance.h"

#include "SettingsFile.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr int kConnectAttempts = 10;

QString runtimePath(const QString& suffix)
{
    const QByteArray folder = meterlyConfigFolder().toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/meterly-") + key + suffix;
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

bool SingleInstance::acquire()
{
    if (!m_lock.tryLock(0))
        return false;
    // Holding the lock, any socket file there was left by an instance that crashed.
    QLocalServer::removeServer(serverName());
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(serverName());
    return true;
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
