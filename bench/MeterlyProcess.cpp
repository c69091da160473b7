/*
 * Starts the executable with an adjusted copy of the current environment and stops it on
 * destruction.
 */
#include "MeterlyProcess.h"

MeterlyProcess::MeterlyProcess(const QString& executable, const QString& platform,
                               const QProcessEnvironment& extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Inserted last, so `extra` can also override the platform and runtime folder set above.
    environment.insert(extra);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(executable, {});
}

MeterlyProcess::~MeterlyProcess()
{
    // Asks the process to end and kills it only if it is still running after 10 seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(10000))
        m_process.kill();
}
