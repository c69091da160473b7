#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <signal.h>

namespace {

// Each child leads a process group of its own (see ChildOutputPipe); its id is the child's pid,
// kept because QProcess forgets the pid once the child has exited.
const char* const kGroupProperty = "meterlyProcessGroup";

pid_t groupOf(const QProcess* process)
{
    const qint64 running = process->processId();
    return pid_t(running > 0 ? running : process->property(kGroupProperty).toLongLong());
}

// The group stays while any of its processes lives, so its id cannot name anyone else.
bool signalGroup(pid_t group, int signal)
{
    return group > 0 && ::kill(-group, signal) == 0;
}

// Parent of every child's process object; ends them all when the application quits.
class Registry : public QObject {
public:
    explicit Registry(QObject* parent)
        : QObject(parent)
    {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &Registry::endAll);
    }
    ~Registry() override { endAll(); }

    QList<QProcess*> processes() const
    {
        return findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    }

private:
    void endAll()
    {
        const QList<QProcess*> all = processes();
        for (QProcess* process : all) {
            process->disconnect();
            signalGroup(groupOf(process), SIGTERM);
        }
        const QDeadlineTimer deadline(ChildProcesses::kQuitGrace);
        for (QProcess* process : all) {
            if (process->state() != QProcess::NotRunning)
                process->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)));
        }
        // The objects stay: their owners may still hold them, and end them as usual.
        for (QProcess* process : all) {
            signalGroup(groupOf(process), SIGKILL);
            if (process->state() != QProcess::NotRunning)
                process->waitForFinished(1000);
        }
    }
};

Registry& registry()
{
    static QPointer<Registry> instance;
    if (!instance)
        instance = new Registry(QCoreApplication::instance());
    return *instance;
}

} // namespace

namespace ChildProcesses {

QProcess* create()
{
    auto* process = new QProcess(&registry());
    QObject::connect(process, &QProcess::started, process,
                     [process] { process->setProperty(kGroupProperty, process->processId()); });
    return process;
}

void end(QProcess* process)
{
    process->disconnect();
    const pid_t group = groupOf(process);
    // What the child started may outlive it, and is ended all the same.
    if (signalGroup(group, SIGTERM))
        QTimer::singleShot(kTerminationGrace, &registry(),
                           [group] { signalGroup(group, SIGKILL); });
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace ChildProcesses
