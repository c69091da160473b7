#include "ChildOutputPipe.h"

#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qsizetype kLargestShare = 1024 * 1024;
}

ChildOutputPipe::ChildOutputPipe(QObject* parent)
    : QObject(parent)
{
}

ChildOutputPipe::~ChildOutputPipe()
{
    closeChildEnd();
    if (m_readEnd >= 0)
        ::close(m_readEnd);
}

bool ChildOutputPipe::attach(QProcess& process)
{
    int ends[2];
    // Both ends close on exec, so other children never hold them; the child gets its own copy
    // as descriptor 1. Only our end is non-blocking: the child's writes must block as usual.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    ::fcntl(m_readEnd, F_SETFL, ::fcntl(m_readEnd, F_GETFL) | O_NONBLOCK);

    process.setStandardOutputFile(QProcess::nullDevice());
    process.setChildProcessModifier([writeEnd = m_writeEnd] {
        // Runs in the child between fork and exec: only async-signal-safe calls. A session of
        // its own makes the child lead a process group, so that ending the group also ends
        // whatever the child starts (a wrapper's helpers, the npm launcher's binary).
        if (::dup2(writeEnd, STDOUT_FILENO) < 0 || ::setsid() < 0)
            ::_exit(127);
    });
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ChildOutputPipe::readyRead);
    return true;
}

void ChildOutputPipe::closeChildEnd()
{
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
    m_writeEnd = -1;
}

QByteArray ChildOutputPipe::takeAvailable()
{
    QByteArray taken;
    if (m_readEnd < 0 || m_ended)
        return taken;
    char buffer[64 * 1024];
    // A bounded share per call, so that a child writing without pause cannot hold the event
    // loop; the notifier calls again for the rest.
    while (taken.size() < kLargestShare) {
        const ssize_t got = ::read(m_readEnd, buffer, sizeof buffer);
        if (got > 0) {
            taken.append(buffer, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // 0 is the end; any error but "nothing yet" ends the output too.
        if (got == 0 || errno != EAGAIN) {
            m_ended = true;
            m_notifier->setEnabled(false);
        }
        return taken;
    }
    return taken;
}
