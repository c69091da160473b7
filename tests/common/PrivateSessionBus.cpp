/*
 * Starts a dbus-daemon, reads the address it prints and puts that in the environment for later
 * connections; the destructor undoes this in reverse.
 */
#include "PrivateSessionBus.h"

#include <QtDebug>
#include <csignal>
#include <sys/prctl.h>

PrivateSessionBus::PrivateSessionBus()
    : m_givenAddress(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
{
    if (m_givenAddress.isEmpty())
        return;
    // It complains of every limit it may not raise.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // A crashed test must not leave its daemon behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // With --nofork the daemon stays a direct child, so the death signal and terminate() reach it.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // Ends on a full line, or when five seconds pass without output or the daemon exits.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    const QByteArray address = m_daemon.readLine().trimmed();
    if (address.isEmpty()) {
        qWarning() << "No private session bus (" << m_daemon.errorString()
                   << "): tests share the given one";
        // Leaves the process not running, so the destructor will not touch the environment.
        m_daemon.kill();
        m_daemon.waitForFinished();
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_givenAddress);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}
