#include "StatusPrinter.h"

#include "StatusFormats.h"
#include "model/AppSettings.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/Expected.h"
#include "shared/Instant.h"
#include "shared/SettingsFile.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bar redraws its block for every line; relative times change no faster than this.
constexpr double kShortestWait = 60;
constexpr std::chrono::milliseconds kStoreSettleTime{100};

bool writeAll(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// Written beside the file and renamed over it, so a reader never sees half of it.
Expected<void, QString> replaceFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther) ||
        file.write(bytes) != bytes.size() || !file.commit())
        return unexpected(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    return {};
}

bool outputHasClosed()
{
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

} // namespace

StatusPrinter::StatusPrinter(StatusOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    connect(&m_nextChange, &BootTimer::timeout, this, &StatusPrinter::printOrQuit);
}

bool StatusPrinter::print()
{
    const double now = Clock::system().now();
    StatusReport report = makeStatusReport(SharedSnapshotStore::loadDashboard(), m_options.account,
                                           now, AppSettings::loadRefreshIntervalMinutes());
    report.paceReadings = AppSettings::loadPaceReadings();
    const auto calendar = currentCalendar();
    const icu::Locale locale = currentLocale();
    const QByteArray output = formatStatus(report, m_options.format, {now, locale, *calendar});

    if (m_following) {
        if (const auto seconds = secondsUntilStatusChanges(report, now)) {
            const double wait = std::max(std::ceil(*seconds), kShortestWait);
            m_nextChange.start(std::chrono::milliseconds(qint64(wait * 1000)));
        } else {
            m_nextChange.stop();
        }
    }
    if (output == m_lastWritten)
        return true;
    m_lastWritten = output;
    if (!m_options.outputPath)
        return writeAll(output);
    if (const auto written = replaceFile(*m_options.outputPath, output); !written) {
        std::fprintf(stderr, "meterly status: %s\n", qUtf8Printable(written.error()));
        return false;
    }
    return true;
}

void StatusPrinter::follow()
{
    m_following = true;
    watchForClosedOutput();
    // Without an address, libdbus would try to autolaunch a bus of its own.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        QDBusConnection::sessionBus().connect(
            QString(), TimelineReloadSignal::kServicePath, TimelineReloadSignal::kInterface,
            TimelineReloadSignal::kReloadSignal, this, SLOT(onReloadTimelines(QString)));
    }
    printOrQuit();
    // The store is replaced by a rename, so its folder (made by the first read) is watched rather
    // than the file; this needs no session bus. A burst of writes is read once.
    m_storeChanged.setSingleShot(true);
    m_storeChanged.setInterval(kStoreSettleTime);
    connect(&m_storeChanged, &QTimer::timeout, this, &StatusPrinter::printOrQuit);
    m_storeWatch = new QFileSystemWatcher({meterlyConfigFolder()}, this);
    connect(m_storeWatch, &QFileSystemWatcher::directoryChanged, &m_storeChanged,
            qOverload<>(&QTimer::start));
}

void StatusPrinter::onReloadTimelines(const QString&)
{
    printOrQuit();
}

void StatusPrinter::printOrQuit()
{
    // A closed output ends the command; a file that cannot be written is a failure.
    if (!print())
        QCoreApplication::exit(m_options.outputPath ? 1 : 0);
}

void StatusPrinter::watchForClosedOutput()
{
    // A pipe's writing end reports POLLERR once its reader is gone, which the event loop hands
    // to a read notifier; a terminal or a file never closes under us.
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) != 0 || !S_ISFIFO(output.st_mode))
        return;
    m_outputWatch = new QSocketNotifier(STDOUT_FILENO, QSocketNotifier::Read, this);
    connect(m_outputWatch, &QSocketNotifier::activated, this, [this] {
        if (outputHasClosed())
            QCoreApplication::quit();
    });
}
