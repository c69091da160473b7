#include "TestWaiting.h"

#include <QTest>

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds guard)
{
    return QTest::qWaitFor(done, int(guard.count()));
}
