#pragma once
// A `meterly` the benchmarks measure, in the benchmark's config home, with a runtime folder of its
// own so that no other Meterly running on this machine takes its place. Ended when it goes.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

class MeterlyProcess {
public:
    // `extra` adds to the environment the benchmark runs in.
    MeterlyProcess(const QString& executable, const QString& platform,
                   const QProcessEnvironment& extra = {});
    ~MeterlyProcess();

    pid_t pid() const { return pid_t(m_process.processId()); }

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
};
