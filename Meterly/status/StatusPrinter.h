#pragma once
// Writes the status to standard output or to a file, and with `follow()` again whenever it may
// have changed: when the stored dashboard changes, on every ReloadTimelines signal on the session
// bus, and when a shown relative time or the stale state turns (at most once a minute). Nothing
// wakes it in between. The status is written only when it differs from the last; a closed output
// ends the event loop.

#include "StatusOptions.h"
#include "platform/BootTimer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QFileSystemWatcher;
class QSocketNotifier;

class StatusPrinter : public QObject {
    Q_OBJECT
public:
    explicit StatusPrinter(StatusOptions options, QObject* parent = nullptr);

    // False when the output is closed or the file cannot be written (said on standard error).
    bool print();
    void follow();

private Q_SLOTS:
    void onReloadTimelines(const QString& kind);

private:
    void printOrQuit();
    void watchForClosedOutput();

    StatusOptions m_options;
    QByteArray m_lastWritten;
    bool m_following = false;
    BootTimer m_nextChange;
    QSocketNotifier* m_outputWatch = nullptr;
    QFileSystemWatcher* m_storeWatch = nullptr;
    QTimer m_storeChanged;
};
