// Reading one account against the fake app server: the other accounts stay as they were, what is
// asked while a refresh runs is dropped or follows it, and only the account read gets a pace
// reading.

#include "FakeScenario.h"
#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kIdA = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kIdB = QStringLiteral("BBBBBBBB-0000-4000-8000-000000000002");

class OneAccountRefresh : public FakeAppServerTest {
protected:
    // Accounts A and B, each in its own folder; A's reads answer after `delayA`.
    std::unique_ptr<AppModel> startModel(qint64 usedA, qint64 usedB, int delayA = 0)
    {
        QJsonObject repliesA = signedInReplies("a@example.com", usedA);
        QJsonObject limits = repliesA.value("account/rateLimits/read").toObject();
        limits.insert("delayMs", qint64(scaledTime(std::chrono::milliseconds(delayA)).count()));
        repliesA.insert("account/rateLimits/read", limits);
        m_folderA = folder("A", repliesA);
        m_folderB = folder("B", signedInReplies("b@example.com", usedB));
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles({{kIdA, "A", m_folderA}, {kIdB, "B", m_folderB}}));
        return std::make_unique<AppModel>(m_clock, m_timers.factory());
    }

    static QString folder(const QString& name, const QJsonObject& replies)
    {
        const QString path = QDir::homePath() + "/" + name;
        QDir().mkpath(path);
        writeScenarioForHome(path, {{"replies", replies}});
        return QFileInfo(path).canonicalFilePath();
    }

    // The accounts of this model the app servers started so far were for, "A" or "B", one per
    // read.
    QStringList accountsRead() const
    {
        QStringList read;
        for (const FakeRun& run : fakeRuns()) {
            // Each account read starts two servers, one for the limits and one for the usage.
            if (!run.paramsOf("account/rateLimits/read"))
                continue;
            if (run.codexHome == m_folderA)
                read.append("A");
            else if (run.codexHome == m_folderB)
                read.append("B");
        }
        return read;
    }

    QString m_folderA;
    QString m_folderB;
};

TEST_F(OneAccountRefresh, LeavesTheOtherAccountsAsTheyWere)
{
    const CodexAccountSnapshot storedB = accountWithData(kIdB, 70, 1);
    ASSERT_TRUE(
        SharedSnapshotStore::saveDashboard({kTestNow - 600, {accountWithData(kIdA, 10), storedB}}));
    const auto model = startModel(42, 5);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);

    model->refreshAccount(kIdA);
    ASSERT_TRUE(waitForCount(finished, 1));

    EXPECT_EQ(accountsRead(), QStringList{"A"});
    ASSERT_TRUE(model->dashboard());
    const auto& accounts = model->dashboard()->accounts;
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].id, kIdA);
    EXPECT_EQ(accounts[0].email, "a@example.com");
    ASSERT_TRUE(accounts[0].limits);
    EXPECT_EQ(accounts[0].limits->windows.value(0).usedPercent, 42);
    EXPECT_EQ(accounts[1], storedB);
    EXPECT_EQ(SharedSnapshotStore::loadDashboard(), model->dashboard());
    EXPECT_FALSE(model->errorMessage());
}

TEST_F(OneAccountRefresh, WhatIsAskedWhileARefreshRunsIsDroppedOrFollows)
{
    enum Ask { All, OnlyA, OnlyB };
    const struct {
        const char* name;
        QList<Ask> asks;
        QStringList read;
        int refreshes;
    } cases[] = {
        {"A while all run: covered", {All, OnlyA}, {"A", "B"}, 1},
        {"A while A runs: follows", {OnlyA, OnlyA}, {"A", "A"}, 2},
        {"B while A runs: follows", {OnlyA, OnlyB}, {"A", "B"}, 2},
        {"all while A runs: follows", {OnlyA, All}, {"A", "A", "B"}, 2},
        {"all takes in a queued B", {OnlyA, OnlyB, All}, {"A", "A", "B"}, 2},
        {"all while all run: dropped", {All, All}, {"A", "B"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempConfigHome caseHome;
        const auto model = startModel(42, 5, 400);
        QSignalSpy finished(model.get(), &AppModel::refreshFinished);

        for (const Ask ask : c.asks) {
            if (ask == All)
                model->refresh();
            else
                model->refreshAccount(ask == OnlyA ? kIdA : kIdB);
        }
        ASSERT_TRUE(waitForCount(finished, c.refreshes));
        // A follow-up would start from the event loop right after the last one ended.
        QCoreApplication::processEvents();
        EXPECT_FALSE(model->isRefreshing());
        EXPECT_EQ(finished.size(), c.refreshes);

        QStringList read = accountsRead();
        // The accounts of one refresh start side by side, in no fixed order.
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, c.read);
        // An account never read is not on the dashboard yet.
        ASSERT_TRUE(model->dashboard());
        EXPECT_EQ(model->dashboard()->accounts.size(),
                  QSet<QString>(read.cbegin(), read.cend()).size());
        ASSERT_TRUE(waitUntil([&] {
            const QList<FakeRun> runs = fakeRuns();
            return std::all_of(runs.cbegin(), runs.cend(),
                               [](const FakeRun& run) { return run.hasEnded(); });
        }));
    }
}

TEST_F(OneAccountRefresh, OnlyTheAccountReadGetsAPaceReading)
{
    const auto model = startModel(10, 20);
    QSignalSpy finished(model.get(), &AppModel::refreshFinished);
    model->refresh();
    ASSERT_TRUE(waitForCount(finished, 1));
    m_clock.advance(600);

    model->refreshAccount(kIdA);
    ASSERT_TRUE(waitForCount(finished, 2));

    const PaceReadings readings = AppSettings::loadPaceReadings();
    ASSERT_TRUE(model->dashboard());
    const auto& accounts = model->dashboard()->accounts;
    ASSERT_EQ(accounts.size(), 2);
    const auto readingTimes = [&](const CodexAccountSnapshot& account) {
        QList<double> times;
        for (const UsageReading& reading :
             readings.readings(account.id, account.limits->windows.value(0)))
            times.append(reading.at);
        return times;
    };
    EXPECT_EQ(readingTimes(accounts[0]), (QList<double>{kTestNow, kTestNow + 600}));
    EXPECT_EQ(readingTimes(accounts[1]), QList<double>{kTestNow});
}

} // namespace
