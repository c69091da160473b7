/*
 * Stretches test times by an environment factor and waits while events keep running.
 */
#include "TestWaiting.h"

#include <QTest>

std::chrono::milliseconds scaledTime(std::chrono::milliseconds time)
{
    bool ok = false;
    const double factor = qEnvironmentVariable("METERLY_TEST_TIME_FACTOR").toDouble(&ok);
    // A factor of 2.5 turns 20 s into 50 s; zero, negative or unreadable factors change nothing.
    return ok && factor > 0 ? std::chrono::milliseconds(qint64(double(time.count()) * factor))
                            : time;
}

std::chrono::milliseconds guardTime()
{
    return scaledTime(std::chrono::seconds(20));
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds guard)
{
    return QTest::qWaitFor(done, int(guard.count()));
}
