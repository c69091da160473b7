#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>

namespace {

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
            if (process->state() != QProcess::NotRunning)
                process->terminate();
        }
        const QDeadlineTimer deadline(ChildProcesses::kQuitGrace);
        for (QProcess* process : all) {
            if (process->state() != QProcess::NotRunning)
                process->waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)));
        }
        // The objects stay: their owners may still hold them, and end them as usual.
        for (QProcess* process : all) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(1000);
            }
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
    return new QProcess(&registry());
}

void end(QProcess* process)
{
    process->disconnect();
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QTimer::singleShot(kTerminationGrace, process, [process] { process->kill(); });
    process->terminate();
}

} // namespace ChildProcesses
