#include "BackgroundSaves.h"

#include <QMetaObject>

BackgroundSaves::BackgroundSaves(QObject* parent)
    : QObject(parent)
{
    // One thread keeps the saves in order; it is let go after a while without work.
    m_pool.setMaxThreadCount(1);
    m_pool.setObjectName(QStringLiteral("meterly-saves"));
}

BackgroundSaves::~BackgroundSaves()
{
    m_pool.waitForDone();
}

void BackgroundSaves::run(Save save, Done done)
{
    m_pool.start([this, save = std::move(save), done = std::move(done)] {
        const Expected<void, QString> saved = save();
        if (done)
            QMetaObject::invokeMethod(
                this, [done, saved] { done(saved); }, Qt::QueuedConnection);
    });
}
