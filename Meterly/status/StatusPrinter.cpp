#include "StatusPrinter.h"

#include "StatusFormats.h"
#include "model/AppSettings.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A bar redraws its block for every line; relative times change no faster than this.
constexpr double kShortestWait = 60;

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
    return writeAll(output);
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
}

void StatusPrinter::onReloadTimelines(const QString&)
{
    printOrQuit();
}

void StatusPrinter::printOrQuit()
{
    if (!print())
        QCoreApplication::quit();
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
