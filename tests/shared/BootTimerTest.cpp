#include "platform/BootTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(BootTimer, FiresOnceAfterItsInterval)
{
    BootTimer timer;
    QSignalSpy fired(&timer, &BootTimer::timeout);
    QElapsedTimer elapsed;
    elapsed.start();
    timer.start(50ms);
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_GE(elapsed.elapsed(), 45);
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(120);
    EXPECT_EQ(fired.count(), 1);
}

TEST(BootTimer, StopAndRestart)
{
    BootTimer timer;
    QSignalSpy fired(&timer, &BootTimer::timeout);
    timer.start(30ms);
    timer.stop();
    QTest::qWait(100);
    EXPECT_EQ(fired.count(), 0);

    timer.start(10s);
    timer.start(0ms); // re-arming replaces the earlier deadline
    ASSERT_TRUE(fired.wait(5000));
    EXPECT_EQ(fired.count(), 1);
}
