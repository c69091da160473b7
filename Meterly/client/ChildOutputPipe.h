#pragma once
// The child's standard output on a pipe of our own. QProcess closes its output pipe at end of
// file without telling anyone, so a child that closes its output and keeps running would only be
// noticed at the time-out; on this pipe the end of the output is seen as it happens.

#include <QByteArray>
#include <QObject>

class QProcess;
class QSocketNotifier;

class ChildOutputPipe : public QObject {
    Q_OBJECT
public:
    explicit ChildOutputPipe(QObject* parent = nullptr);
    ~ChildOutputPipe() override;
    ChildOutputPipe(const ChildOutputPipe&) = delete;
    ChildOutputPipe& operator=(const ChildOutputPipe&) = delete;

    // Makes `process` write its standard output here. Call before starting it; false when no
    // pipe could be made (errno says why).
    bool attach(QProcess& process);
    // Closes our copy of the child's end; call once the process has been started (or failed to).
    void closeChildEnd();

    // Everything the child has written so far and not yet taken.
    QByteArray takeAvailable();
    // True once every writer has closed the pipe and all of it was taken.
    bool ended() const { return m_ended; }

Q_SIGNALS:
    // More output, or its end.
    void readyRead();

private:
    int m_readEnd = -1;
    int m_writeEnd = -1;
    bool m_ended = false;
    QSocketNotifier* m_notifier = nullptr;
};
