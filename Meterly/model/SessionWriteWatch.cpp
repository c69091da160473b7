/*
 * Keeps inotify watches on a folder tree and turns their events into one signal per batch. start()
 * resolves the home folder, opens the inotify descriptor and gives it to a socket notifier, after
 * which the work happens in onReadable() on the event loop. The object waits on the home folder
 * until sessions/ appears, then watches sessions/ and its date folders, each entered in m_folders
 * by its watch descriptor, and goes back to the home folder if sessions/ is deleted. A watch that
 * cannot be added, or the loss of the home folder while it is watched, ends in fail(), which is
 * final.
 */
#include "SessionWriteWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// sessions/YYYY/MM/DD: the rollout files live three folders down.
constexpr int kDeepestFolder = 3;
// Deletion is not asked for, because the kernel sends IN_IGNORED unasked when a watched folder is
// gone, and onReadable() uses that to forget it. IN_ONLYDIR refuses a path that is not a folder.
constexpr quint32 kFolderMask = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_ONLYDIR;
// Only the appearance of sessions/, and the folder itself going away.
constexpr quint32 kHomeMask = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
const QString kSessions = QStringLiteral("sessions");

QString watchErrorText(int error)
{
    // inotify reports a full watch table as ENOSPC, whose usual text would speak of disk space, so
    // the two limits get texts that name the setting to raise.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the inotify watch limit is reached (fs.inotify.max_user_watches)");
    case EMFILE:
        return QStringLiteral("too many inotify instances (fs.inotify.max_user_instances)");
    default:
        return qt_error_string(error);
    }
}

} // namespace

SessionWriteWatch::AddWatch SessionWriteWatch::systemAddWatch()
{
    return [](int fd, const QByteArray& path, quint32 mask) {
        return inotify_add_watch(fd, path.constData(), mask);
    };
}

SessionWriteWatch::SessionWriteWatch(QString codexHome, AddWatch addWatch, QObject* parent)
    : QObject(parent)
    , m_codexHome(std::move(codexHome))
    , m_addWatch(std::move(addWatch))
{
}

SessionWriteWatch::~SessionWriteWatch()
{
    // Goes before the descriptor is closed, so that the notifier never listens on a closed or
    // reused number.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void SessionWriteWatch::start()
{
    // A second call does nothing, whether watching is running or has failed.
    if (m_fd >= 0 || m_failed)
        return;
    // Resolved first, so a missing folder or a symbolic link loop is named as such.
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(m_codexHome).constData(), resolved)) {
        fail(qt_error_string(errno));
        return;
    }
    m_home = QFile::decodeName(resolved);
    // Non-blocking, so that onReadable() can read until the queue is empty without stalling the
    // event loop. Close-on-exec keeps the descriptor out of programs started from here.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        fail(watchErrorText(errno));
        return;
    }
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SessionWriteWatch::onReadable);
    // What is there already was written before Meterly looked.
    watchHomeOrSessions(false);
}

void SessionWriteWatch::watchHomeOrSessions(bool reportFiles)
{
    if (m_sessionsWatch >= 0)
        return;
    // The folder is watched before sessions/ is looked for, so that it cannot appear unseen.
    if (m_homeWatch < 0) {
        m_homeWatch = m_addWatch(m_fd, QFile::encodeName(m_home), kHomeMask);
        if (m_homeWatch < 0) {
            fail(watchErrorText(errno));
            return;
        }
    }
    const QString sessions = m_home + QLatin1Char('/') + kSessions;
    if (!QFileInfo(sessions).isDir())
        return;
    bool foundFiles = false;
    if (!watchTree(sessions, 0, reportFiles ? &foundFiles : nullptr))
        return;
    // Dropped only once the whole tree is watched. The IN_IGNORED event this causes matches
    // neither m_homeWatch, by then -1, nor an entry in m_folders, so onReadable() passes over it.
    inotify_rm_watch(m_fd, m_homeWatch);
    m_homeWatch = -1;
    // A CLI that created sessions/ may have written its first file before the watch was there.
    if (foundFiles)
        Q_EMIT sessionWritten();
}

// The watch is added before the folder is listed, so a child created in between shows up in the
// listing, as an event, or both. Walking a tree again does no harm, as inotify returns the
// existing descriptor for a folder already watched and the entry is just replaced. A false result
// means fail() has run and m_folders is empty.
bool SessionWriteWatch::watchTree(const QString& path, int depth, bool* foundFiles)
{
    const int watch = m_addWatch(m_fd, QFile::encodeName(path), kFolderMask);
    if (watch < 0) {
        fail(watchErrorText(errno));
        return false;
    }
    m_folders.insert(watch, {path, depth});
    if (depth == 0)
        m_sessionsWatch = watch;
    const QDir folder(path);
    if (foundFiles && !folder.entryList(QDir::Files | QDir::Hidden).isEmpty())
        *foundFiles = true;
    if (depth == kDeepestFolder)
        return true;
    // Links are not followed: a link back up the tree would never end.
    const QStringList children =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden);
    for (const QString& child : children) {
        if (!watchTree(folder.filePath(child), depth + 1, foundFiles))
            return false;
    }
    return true;
}

// Empties the queue first and acts on the two flags afterwards, so that many events in a batch
// lead to one rescan and one signal for `written`.
void SessionWriteWatch::onReadable()
{
    bool written = false;
    bool lookAgain = false;
    alignas(inotify_event) char buffer[16 * 1024];
    while (!m_failed) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (const char* p = buffer; p < buffer + length && !m_failed;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // Events differ in length: each header is followed by `len` bytes of padded name. With
            // a 16-byte header and a `len` of 32, the next event starts 48 bytes on.
            p += sizeof(inotify_event) + event->len;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            const bool appeared = event->mask & (IN_CREATE | IN_MOVED_TO);
            // Must be tested first: an overflow event carries the descriptor -1, which would equal
            // m_homeWatch while the home folder is not watched.
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost, new date folders among them perhaps.
                written = lookAgain = true;
            } else if (event->wd == m_homeWatch) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                    fail(QStringLiteral("the folder was removed or moved"));
                else if (appeared && name == kSessions)
                    lookAgain = true;
            } else if (const auto folder = m_folders.constFind(event->wd);
                       folder != m_folders.cend()) {
                // The kernel has dropped this watch. If it was the one on sessions/, the home
                // folder has to be watched again to see sessions/ come back, which `lookAgain`
                // brings about.
                if (event->mask & IN_IGNORED) {
                    if (event->wd == m_sessionsWatch) {
                        m_sessionsWatch = -1;
                        lookAgain = true;
                    }
                    m_folders.erase(folder);
                } else if (!(event->mask & IN_ISDIR)) {
                    written = written || appeared || (event->mask & IN_MODIFY);
                } else if (appeared && folder->depth < kDeepestFolder) {
                    // Copied, because watchTree() inserts into m_folders, which may rehash and
                    // invalidate `folder`.
                    const Folder parent = *folder;
                    // The new folder may hold files written before its watch existed; passing
                    // `written` counts them too.
                    watchTree(parent.path + QLatin1Char('/') + name, parent.depth + 1, &written);
                }
            }
        }
    }
    if (lookAgain && !m_failed) {
        // With sessions/ still watched, only an overflow leads here. The tree is walked again for
        // folders whose creation was lost, and files need no reporting as `written` is already
        // set.
        if (m_sessionsWatch >= 0)
            watchTree(m_folders.value(m_sessionsWatch).path, 0, nullptr);
        else
            watchHomeOrSessions(true);
    }
    if (written && !m_failed)
        Q_EMIT sessionWritten();
}

void SessionWriteWatch::fail(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    // This may run inside the notifier's own signal.
    if (m_notifier) {
        // Silenced at once, since the descriptor is closed below while the deletion waits for the
        // event loop.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    // Keeps the destructor from closing the same number again, which may belong to another file by
    // then.
    m_fd = -1;
    m_folders.clear();
    m_homeWatch = m_sessionsWatch = -1;
    Q_EMIT failed(reason);
}
