#pragma once
// What the model tests share: a clock that stands still, wait timers fired by hand, a listener
// for the widget reload signal on the session bus, and dashboards with usage a few weeks back.

#include "FakeScenario.h"
#include "FixedClock.h"
#include "ScopedEnvironment.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "model/WaitTimer.h"
#include "shared/DashboardSnapshot.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

class QSignalSpy;

// Wednesday 13 March 2024, 12:00 UTC.
inline constexpr double kTestNow = 732024000.0;

class ManualWaitTimer final : public WaitTimer {
public:
    void start(std::chrono::milliseconds interval) override { m_intervals.append(interval); }
    const QList<std::chrono::milliseconds>& intervals() const { return m_intervals; }
    void fire() { Q_EMIT timeout(); }

private:
    QList<std::chrono::milliseconds> m_intervals;
};

// Hands out ManualWaitTimers and keeps track of the newest one.
class ManualWaitTimers {
public:
    WaitTimerFactory factory();
    ManualWaitTimer* latest() const { return m_latest; }
    int created() const { return m_created; }

private:
    QPointer<ManualWaitTimer> m_latest;
    int m_created = 0;
};

// Records the kinds of every ReloadTimelines signal on the session bus.
class ReloadListener : public QObject {
    Q_OBJECT
public:
    static bool busAvailable();

    ReloadListener();
    // Waits until every signal sent before this call has arrived, and returns all kinds seen.
    QStringList receivedKinds();

Q_SIGNALS:
    void received();

private Q_SLOTS:
    void onReload(const QString& kind);

private:
    QStringList m_kinds;
    bool m_sawMarker = false;
};

// A test that runs the fake app server: a temporary config home, a clock that stands still,
// waits fired by hand, and a record of every fake started, all of which must have ended by the
// time the test does.
class FakeAppServerTest : public ::testing::Test {
protected:
    FakeAppServerTest();
    void TearDown() override;

    QList<FakeRun> fakeRuns() const;

    TempConfigHome m_home;
    FixedClock m_clock{kTestNow};
    ManualWaitTimers m_timers;

private:
    QTemporaryDir m_recordFolder;
    ScopedEnvironment m_record;
    ScopedEnvironment m_noScenario{"METERLY_FAKE_SCENARIO", std::nullopt};
    ScopedEnvironment m_noCodexHome{"CODEX_HOME", std::nullopt};
};

// An account with one 5-hour window used `usedPercent` and, when weeksBack >= 0, daily usage
// going back that many weeks before kTestNow.
CodexAccountSnapshot accountWithData(const QString& id, qint64 usedPercent, int weeksBack = -1);

// The fake app server's replies for a signed-in account: its e-mail, a 5-hour window that is
// `usedPercent` used, and `tokens` used today.
QJsonObject signedInReplies(const QString& email, qint64 usedPercent, qint64 tokens = 1234);

// Spins the event loop until the spy has recorded `count` signals; false after the guard time.
bool waitForCount(const QSignalSpy& spy, qsizetype count);
