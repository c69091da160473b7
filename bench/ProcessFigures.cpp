/*
 * Turns the text the kernel keeps under /proc into numbers on a process's memory, CPU time, thread
 * switches and children. Each call opens its files anew and keeps no state, so a cost over time is
 * the difference of two readings, as idleCost takes them around a wait. A process or thread may
 * end between two reads; its file then reads as empty, and the parsers fall back to -1, zero or an
 * empty name instead of failing.
 */
#include "ProcessFigures.h"

#include <cstdio>

#include <QTest>

#include <QDir>
#include <QFile>
#include <QString>
#include <unistd.h>

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    // /proc files report no size; read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 statusField(const QString& statusPath, const QByteArray& field)
{
    for (const QByteArray& line : readProcFile(statusPath).split('\n')) {
        // The colon makes the whole name match, and the match at the line's start keeps
        // "voluntary_ctxt_switches" from finding the "nonvoluntary" line. From "VmRSS:   2048 kB"
        // the unit is cut off and 2048 returned.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QStringList threadFolders(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList folders;
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append(tasks + QLatin1Char('/') + tid);
    return folders;
}

} // namespace

qint64 residentKiB(pid_t pid)
{
    return statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmRSS");
}

qint64 peakResidentKiB(pid_t pid)
{
    return statusField(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM");
}

std::chrono::nanoseconds cpuTime(pid_t pid)
{
    // "pid (comm) state ..." with utime and stime the 14th and 15th fields; the name may hold
    // blanks, so count from its end.
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // The split starts at the state, field 3, so field n is at index n - 3: 14 and 15 are at 11
    // and 12. Missing fields count as 0.
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    // At 100 ticks a second one tick is 10,000,000 ns, so 25 ticks give 250 ms.
    return std::chrono::nanoseconds(ticks * (1000000000 / sysconf(_SC_CLK_TCK)));
}

QHash<pid_t, qint64> contextSwitches(pid_t pid)
{
    QHash<pid_t, qint64> switches;
    for (const QString& thread : threadFolders(pid)) {
        const QString status = thread + QStringLiteral("/status");
        const qint64 voluntary = statusField(status, "voluntary_ctxt_switches");
        const qint64 forced = statusField(status, "nonvoluntary_ctxt_switches");
        // A thread that ended after the listing gives -1 and is left out, so that no negative
        // count enters the sums.
        if (voluntary >= 0 && forced >= 0)
            switches.insert(pid_t(thread.section(QLatin1Char('/'), -1).toInt()),
                            voluntary + forced);
    }
    return switches;
}

QByteArray threadName(pid_t pid, pid_t thread)
{
    return readProcFile(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(thread)).trimmed();
}

IdleCost idleCost(pid_t pid, std::chrono::milliseconds idle)
{
    const auto cpuBefore = cpuTime(pid);
    const auto switchesBefore = contextSwitches(pid);
    QTest::qWait(int(idle.count()));
    const double cpuMs = double((cpuTime(pid) - cpuBefore).count()) / 1e6;
    const auto switchesAfter = contextSwitches(pid);
    for (auto it = switchesAfter.cbegin(); it != switchesAfter.cend(); ++it) {
        if (const qint64 woken = it.value() - switchesBefore.value(it.key(), 0))
            std::fprintf(stderr, "thread %d (%s) woke %lld times\n", int(it.key()),
                         threadName(pid, it.key()).constData(), static_cast<long long>(woken));
    }
    return {cpuMs, wakeUpsBetween(switchesBefore, switchesAfter)};
}

qint64 wakeUpsBetween(const QHash<pid_t, qint64>& before, const QHash<pid_t, qint64>& after)
{
    qint64 total = 0;
    // With {10: 5, 11: 7} before and {10: 8, 12: 4} after, the total is 3 + 4 = 7; the ended
    // thread 11 adds nothing.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        total += it.value() - before.value(it.key(), 0);
    return total;
}

QList<pid_t> childrenOf(pid_t pid)
{
    QList<pid_t> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const pid_t candidate = pid_t(entry.toInt(&isPid));
        if (!isPid)
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so count from its end.
        const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(candidate));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // Index 0 is the state and 1 the parent's id.
        if (fields.value(1).toInt() == pid)
            children.append(candidate);
    }
    return children;
}
