/*
 * Checks that a timer fires once after its interval, stays silent when stopped, and can be started
 * again, by counting its timeout signals. A second timer with a longer interval marks the moment
 * by which a wrong extra signal would already have been counted.
 */
#include "platform/BootTimer.h"

#include "TestWaiting.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(BootTimer, FiresOnceAfterItsInterval)
{
    BootTimer timer;
    QSignalSpy fired(&timer, &BootTimer::timeout);
    // Fires after the time the timer would have fired twice more if it repeated.
    BootTimer later;
    QSignalSpy laterFired(&later, &BootTimer::timeout);
    QElapsedTimer elapsed;
    elapsed.start();
    timer.start(50ms);
    later.start(170ms);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(waitUntil([&] { return !fired.isEmpty(); }));
    // The bound sits 5 ms under the 50 ms interval, so a slightly early wake-up still passes.
    EXPECT_GE(elapsed.elapsed(), 45);
    EXPECT_FALSE(timer.isActive());
    ASSERT_TRUE(waitUntil([&] { return !laterFired.isEmpty(); }));
    EXPECT_EQ(fired.count(), 1);
}

TEST(BootTimer, StopAndRestart)
{
    BootTimer timer;
    QSignalSpy fired(&timer, &BootTimer::timeout);
    BootTimer later;
    QSignalSpy laterFired(&later, &BootTimer::timeout);
    timer.start(30ms);
    later.start(100ms);
    timer.stop();
    ASSERT_TRUE(waitUntil([&] { return !laterFired.isEmpty(); }));
    EXPECT_EQ(fired.count(), 0);

    timer.start(10s);
    timer.start(0ms); // re-arming replaces the earlier deadline
    ASSERT_TRUE(waitUntil([&] { return !fired.isEmpty(); }));
    EXPECT_EQ(fired.count(), 1);
}
