#pragma once
// Whole-process figures read from /proc: memory, CPU time, wake-ups and children.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <chrono>
#include <sys/types.h>

// VmRSS and VmHWM of /proc/<pid>/status, in KiB; -1 when the process is gone.
qint64 residentKiB(pid_t pid);
qint64 peakResidentKiB(pid_t pid);

// CPU time of all its threads, ended ones included (utime + stime, in clock ticks of 10 ms).
std::chrono::nanoseconds cpuTime(pid_t pid);

// The context switches of each of its threads by thread id: every wake-up from a wait is one.
QHash<pid_t, qint64> contextSwitches(pid_t pid);
// Wake-ups from `before` to `after`: the switches since `before` of the threads still there,
// and all switches of threads started since.
qint64 wakeUpsBetween(const QHash<pid_t, qint64>& before, const QHash<pid_t, qint64>& after);

// The name of one of its threads, as the kernel knows it.
QByteArray threadName(pid_t pid, pid_t thread);

// What it costs while the event loop of this process runs for `idle`: its CPU time in ms and its
// wake-ups. Each thread that woke is named on standard error.
struct IdleCost {
    double cpuMs = 0;
    qint64 wakeUps = 0;
};
IdleCost idleCost(pid_t pid, std::chrono::milliseconds idle);

// Its child processes, zombies included.
QList<pid_t> childrenOf(pid_t pid);
