/*
 * Sets up the world a fault test runs in and watches the fake servers through it. The fixture
 * names a record file in the environment, which the child processes inherit; each account gets a
 * folder holding its scenario, and the model starts from stored settings that point at the fake.
 * Tests create accounts first, then the model, then refresh, and finally read the record to see
 * whether every server has ended.
 */
#include "FaultTestSupport.h"

#include "model/AppSettings.h"
#include "shared/SnapshotJson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUuid>
#include <algorithm>
#include <sys/stat.h>

FaultTest::FaultTest()
    : m_recordPath(m_recordFolder.filePath(QStringLiteral("record.jsonl")))
{
    qputenv("METERLY_FAKE_RECORD", m_recordPath.toLocal8Bit());
    qunsetenv("METERLY_FAKE_SCENARIO");
    // Codex folders set in the developer's own environment must not reach the servers under test.
    qunsetenv("CODEX_HOME");
    qunsetenv("CODEX_SQLITE_HOME");
}

FaultTest::~FaultTest()
{
    qunsetenv("METERLY_FAKE_RECORD");
}

// The folder is named after the account, so accounts in one test need different names or they
// would share a scenario.
CodexAccountProfile FaultTest::account(const QString& name, const QJsonObject& scenario) const
{
    const QString folder = m_home.home() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    writeScenarioForHome(folder, scenario);
    return {QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name, folder};
}

std::unique_ptr<AppModel> FaultTest::startModel(const QList<CodexAccountProfile>& profiles) const
{
    // Saved before the model is built, because it reads its settings when it starts. EXPECT is
    // used since ASSERT cannot return from a function with a result.
    EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
    EXPECT_TRUE(AppSettings::saveProfiles(profiles));
    // Long enough for every server that answers, even one that sends 10 MB; far shorter than the
    // real time-outs, which would make the test wait for them.
    const auto timeout = scaledTime(std::chrono::seconds(4));
    return std::make_unique<AppModel>(Clock::system(), bootWaitTimerFactory(),
                                      ReadTimeouts{timeout, timeout, timeout});
}

bool FaultTest::allFakesEnded() const
{
    // The record is read again on each try. An empty record also counts as ended, so this alone
    // does not prove that a server ran.
    return waitUntil([this] {
        const QList<FakeRun> runs = readFakeRecord(m_recordPath);
        return std::all_of(runs.cbegin(), runs.cend(),
                           [](const FakeRun& run) { return run.hasEnded(); });
    });
}

// Keyed by method name, so a test can swap a single reply for a faulty one and keep the others
// good.
QJsonObject signedInReplies(const QString& email, qint64 usedPercent)
{
    const QJsonObject window{{"usedPercent", usedPercent}, {"windowDurationMins", 300}};
    const QJsonObject usage{
        {"dailyUsageBuckets", QJsonArray{QJsonObject{{"startDate", "2024-03-13"}, {"tokens", 99}}}},
        {"summary", QJsonObject{}}};
    return {
        {"account/read", fake::result(QJsonObject{{"account", QJsonObject{{"email", email}}}})},
        {"account/rateLimits/read",
         fake::result(QJsonObject{{"rateLimits", QJsonObject{{"primary", window}}}})},
        {"account/usage/read", fake::result(usage)},
    };
}

bool refreshAndWait(AppModel& model)
{
    // Listens before the refresh starts, so even an immediate finish is caught.
    QSignalSpy finished(&model, &AppModel::refreshFinished);
    model.refresh();
    return waitUntil([&] { return !finished.isEmpty(); });
}

void PrintTo(const CodexAccountProfile& profile, std::ostream* out)
{
    *out << QJsonDocument(toJson(profile)).toJson(QJsonDocument::Compact).toStdString();
}

void PrintTo(const CodexDashboardSnapshot& dashboard, std::ostream* out)
{
    *out << QJsonDocument(toJson(dashboard)).toJson(QJsonDocument::Compact).toStdString();
}

int permissionBits(const QString& path)
{
    struct stat info {};
    // The mask drops the file type: a regular file's mode 0100600 becomes 0600.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}
