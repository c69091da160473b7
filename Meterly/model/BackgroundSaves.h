#pragma once
// Saves that may wait for another process's file lock run here, one after another in the order
// they were asked, so that waiting never stalls the UI thread and a later save of a file never
// lands before an earlier one. Each result comes back on the thread that asked.

#include "shared/Expected.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

class BackgroundSaves : public QObject {
    Q_OBJECT
public:
    using Save = std::function<Expected<void, QString>()>;
    using Done = std::function<void(const Expected<void, QString>&)>;

    explicit BackgroundSaves(QObject* parent = nullptr);
    // Waits for the saves still queued: what was asked before quitting still reaches the disk.
    ~BackgroundSaves() override;

    // `done`, if any, runs on this object's thread once `save` has run.
    void run(Save save, Done done = {});

private:
    QThreadPool m_pool;
};
