/*
 * Names the lock file and socket of the running instance, defines the refresh request line, and
 * provides a blocking client that sends one request and collects the answer. Both paths come from
 * runtimePath, so processes with the same runtime and settings folders arrive at the same names.
 * The refresh writer and parser must stay in step, since they define both ends of the line.
 */
#include "InstanceSocket.h"

#include "shared/SettingsFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kRefreshWord = QByteArrayLiteral("refresh");

QString runtimeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// The settings folder enters as the first 16 hex digits of its hash, so its length does not
// matter: the socket's file name is 31 characters for any folder. That helps the path fit into
// sun_path.
QString runtimePath(const QString& suffix)
{
    const QByteArray folder = meterlyConfigFolder().toUtf8();
    const QString key = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    return runtimeFolder() + QStringLiteral("/meterly-") + key + suffix;
}

// Closes the socket on every way out of exchange. Copying is deleted because two owners would
// close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The remaining time is computed anew after each interruption, so signals cannot stretch the wait.
// A hang-up also counts as ready, which lets the following recv see the close.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, int(std::max<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        return ready == 1;
    }
}

} // namespace

namespace InstanceSocket {

QString lockPath()
{
    return runtimePath(QStringLiteral(".lock"));
}

QString socketPath()
{
    return runtimePath(QStringLiteral(".socket"));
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

QByteArray refreshRequestLine(const RefreshAsk& ask)
{
    QByteArray line = kRefreshWord;
    if (ask.profileId)
        line += ' ' + ask.profileId->toUtf8();
    return line + '\n';
}

std::optional<RefreshAsk> parseRefreshRequest(const QByteArray& line)
{
    if (!line.endsWith('\n'))
        return std::nullopt;
    const QByteArray request = line.chopped(1);
    if (request == kRefreshWord)
        return RefreshAsk{};
    // The word and its space take 8 bytes, so "refresh abc" yields "abc" from offset 8, while
    // "refresh " with nothing after it is refused.
    if (request.startsWith(kRefreshWord + ' ') && request.size() > kRefreshWord.size() + 1)
        return RefreshAsk{QString::fromUtf8(request.mid(kRefreshWord.size() + 1))};
    return std::nullopt;
}

Expected<QByteArray, ExchangeError> exchange(const QByteArray& request,
                                             std::chrono::milliseconds answerWait)
{
    const QByteArray path = QFile::encodeName(socketPath());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The comparison keeps one byte free for the terminating zero, which the zero-initialised
    // address already holds.
    if (runtimeFolderProblem() || size_t(path.size()) >= sizeof(address.sun_path))
        return unexpected(ExchangeError::NotRunning);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return unexpected(ExchangeError::NotRunning);

    // One deadline covers the whole answer, not each read, so a slow trickle cannot extend it.
    const QDeadlineTimer deadline(answerWait);
    // A request line is short enough for the socket's buffer; MSG_NOSIGNAL spares the caller a
    // SIGPIPE when the instance closes first.
    if (::send(socket.get(), request.constData(), size_t(request.size()), MSG_NOSIGNAL) !=
        request.size())
        return unexpected(ExchangeError::NoAnswer);
    QByteArray answer;
    char buffer[4096];
    while (waitFor(socket.get(), POLLIN, deadline)) {
        const ssize_t received = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (received < 0 && errno == EINTR)
            continue;
        // Only an orderly close after some bytes makes an answer. A timeout or an error discards
        // what had arrived, so callers do not get a cut-off reply.
        if (received <= 0) {
            // The instance closes the connection once it has answered.
            if (received == 0 && !answer.isEmpty())
                return answer;
            break;
        }
        answer.append(buffer, received);
    }
    return unexpected(ExchangeError::NoAnswer);
}

} // namespace InstanceSocket
