/*
 * Implements the shared test tools: the fixture around the fake app server, hand-fired timers, the
 * reload listener, and builders for sample accounts and server replies. The fixture points the
 * fakes at a record file through an environment variable, and its TearDown() reads that record to
 * confirm that they have ended. The listener and the waiting helpers depend on a running event
 * loop, so they poll through waitUntil() instead of blocking. The sample data is dated from
 * kTestNow, which keeps results independent of the day the tests run.
 */
#include "ModelTestSupport.h"

#include "FakeScenario.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/CodexUsageWeek.h"
#include "shared/UserCalendar.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <algorithm>

// m_record is built from a path inside m_recordFolder, which works because the header declares the
// folder first. Swapping the two declarations would use the folder before it exists.
FakeAppServerTest::FakeAppServerTest()
    : m_record("METERLY_FAKE_RECORD", m_recordFolder.filePath("record.jsonl").toLocal8Bit())
{
}

void FakeAppServerTest::TearDown()
{
    // Runs after the test body, when models local to it are already destroyed. With no recorded
    // runs the condition holds at once.
    EXPECT_TRUE(waitUntil([this] {
        const QList<FakeRun> runs = fakeRuns();
        return std::all_of(runs.cbegin(), runs.cend(),
                           [](const FakeRun& run) { return run.hasEnded(); });
    })) << "an app server outlived the model that started it";
    // Their process objects go once the children have gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QList<FakeRun> FakeAppServerTest::fakeRuns() const
{
    return readFakeRecord(m_recordFolder.filePath("record.jsonl"));
}

WaitTimerFactory ManualWaitTimers::factory()
{
    // The returned function captures this object, so it must outlive the models that use the
    // factory. The caller owns the timer. m_latest is a QPointer, so it turns null when that timer
    // is destroyed.
    return [this] {
        auto timer = std::make_unique<ManualWaitTimer>();
        m_latest = timer.get();
        ++m_created;
        return timer;
    };
}

namespace {
const QString kMarkerPrefix = QStringLiteral("test-marker-");
}

bool ReloadListener::busAvailable()
{
    // The address is checked first, so without one no connection is attempted.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           QDBusConnection::sessionBus().isConnected();
}

ReloadListener::ReloadListener()
{
    // The empty service name accepts the signal from whichever sender emits it, so a separate
    // process is heard as well.
    QDBusConnection::sessionBus().connect(
        QString(), TimelineReloadSignal::kServicePath, TimelineReloadSignal::kInterface,
        TimelineReloadSignal::kReloadSignal, this, SLOT(onReload(QString)));
}

QStringList ReloadListener::receivedKinds()
{
    // Signals from one connection arrive in the order they were sent.
    const QString marker = kMarkerPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The marker is new for each call, so one left from an earlier call cannot end the wait too
    // soon.
    TimelineReloadSignal::send(marker);
    waitUntil([&] { return m_kinds.contains(marker); });
    QStringList kinds = m_kinds;
    // Only the returned copy is stripped of markers. m_kinds keeps growing, so each call reports
    // the kinds since construction, not since the last call.
    kinds.removeIf([](const QString& kind) { return kind.startsWith(kMarkerPrefix); });
    return kinds;
}

void ReloadListener::onReload(const QString& kind)
{
    m_kinds.append(kind);
    Q_EMIT received();
}

CodexAccountSnapshot accountWithData(const QString& id, qint64 usedPercent, int weeksBack)
{
    CodexLimitSnapshot limits{kTestNow - 60,
                              QStringLiteral("plus"),
                              {{QStringLiteral("codex-300"), QStringLiteral("5-hour"), usedPercent,
                                kTestNow + 3600, 300}},
                              std::nullopt,
                              {}};
    CodexAccountSnapshot account{id,     id,           id + QStringLiteral("@example.com"),
                                 limits, std::nullopt, std::nullopt};
    // A negative weeksBack leaves the usage unset, which differs from having usage with no days in
    // it.
    if (weeksBack >= 0) {
        const auto calendar = currentCalendar();
        CodexUsageSnapshot usage{kTestNow - 60, {}, {}};
        // For weeksBack 3 this is noon UTC on 21 February 2024, the same weekday as kTestNow, so
        // it falls three calendar weeks back whichever day the week starts on. With 0 both buckets
        // carry the same day.
        usage.dailyUsageBuckets.append({dayKey(kTestNow - weeksBack * 7 * 86400.0, *calendar), 10});
        usage.dailyUsageBuckets.append({dayKey(kTestNow, *calendar), 20});
        account.usage = usage;
    }
    return account;
}

QJsonObject signedInReplies(const QString& email, qint64 usedPercent, qint64 tokens)
{
    // The server speaks Unix seconds, so the test time is converted before the hour until the
    // reset is added.
    const QJsonObject window{{"usedPercent", usedPercent},
                             {"windowDurationMins", 300},
                             {"resetsAt", qint64(kTestNow + kReferenceDateUnixSeconds) + 3600}};
    const QJsonObject usage{
        {"dailyUsageBuckets",
         QJsonArray{
             QJsonObject{{"startDate", dayKey(kTestNow, *currentCalendar())}, {"tokens", tokens}}}},
        {"summary", QJsonObject{}}};
    // Keyed by the method each reply answers. Tests take these apart and replace single entries,
    // so the method names and the nesting under "result" have to stay as they are.
    return {
        {"account/read",
         fake::result(QJsonObject{
             {"account", QJsonObject{{"type", "chatgpt"}, {"email", email}, {"planType", "plus"}}},
             {"requiresOpenaiAuth", true}})},
        {"account/rateLimits/read",
         fake::result(QJsonObject{{"rateLimits", QJsonObject{{"primary", window}}}})},
        {"account/usage/read", fake::result(usage)},
    };
}

bool waitForCount(const QSignalSpy& spy, qsizetype count)
{
    // Accepts more signals than asked for, so a burst cannot make the wait miss its mark. A test
    // that needs an exact number has to check the count itself.
    return waitUntil([&] { return spy.count() >= count; });
}
