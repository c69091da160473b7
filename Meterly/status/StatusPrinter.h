#pragma once
// Writes the status to standard output, and with `follow()` again whenever it may have changed:
// on every ReloadTimelines signal on the session bus, and when a shown relative time or the
// stale state turns (at most once a minute). Nothing wakes it in between. A line is written only
// when it differs from the last; a closed output ends the event loop.

#include "StatusOptions.h"
#include "platform/BootTimer.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

class StatusPrinter : public QObject {
    Q_OBJECT
public:
    explicit StatusPrinter(StatusOptions options, QObject* parent = nullptr);

    // False when the output is closed.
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
};
