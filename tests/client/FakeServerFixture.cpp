/*
 * Runs account and usage reads against fake app server processes and makes a test fail if one
 * outlives its read. The constructor hands the fakes a scenario path and a record path through the
 * environment; a test writes the scenario, reads, then inspects the recorded runs. Reads start
 * asynchronously on the client and block in a ReadOutcome, which spins the event loop until the
 * completion arrives.
 */
#include "FakeServerFixture.h"

#include <QCoreApplication>
#include <QDir>

FakeServerFixture::FakeServerFixture()
    : m_scenarioPath(m_files.filePath(QStringLiteral("scenario.json")))
    , m_recordPath(m_files.filePath(QStringLiteral("record.jsonl")))
{
    qputenv("METERLY_FAKE_SCENARIO", m_scenarioPath.toLocal8Bit());
    qputenv("METERLY_FAKE_RECORD", m_recordPath.toLocal8Bit());
    // Child processes inherit this environment, so a value from the developer's shell must not
    // reach the fakes.
    qunsetenv("CODEX_HOME");
    qunsetenv("CODEX_SQLITE_HOME");
    // Gives a test that sets no scenario an empty one to run with.
    setScenario({});
}

FakeServerFixture::~FakeServerFixture()
{
    qunsetenv("METERLY_FAKE_SCENARIO");
    qunsetenv("METERLY_FAKE_RECORD");
}

void FakeServerFixture::TearDown()
{
    EXPECT_TRUE(allRunsEnded()) << "a fake app server outlived its read";
    // Their process objects go once the children have gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void FakeServerFixture::setScenario(const QJsonObject& scenario)
{
    writeScenario(m_scenarioPath, scenario);
}

QString FakeServerFixture::makeAccountFolder(const QString& name) const
{
    const QString folder = m_home.home() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    return folder;
}

Expected<CodexAccountSnapshot, ReadFailure>
FakeServerFixture::readAccount(const CodexAccountProfile& profile,
                               std::chrono::milliseconds timeout)
{
    QObject context;
    ReadOutcome<CodexAccountSnapshot> outcome;
    m_client.fetchAccount(profile, timeout, &context, outcome.completion());
    // A completion has to arrive later through the event loop, so the count must still be zero
    // here.
    EXPECT_EQ(outcome.calls(), 0) << "the completion ran inside fetchAccount";
    return outcome.wait();
}

Expected<CodexUsageSnapshot, ReadFailure>
FakeServerFixture::readUsage(const CodexAccountProfile& profile, std::chrono::milliseconds timeout)
{
    QObject context;
    ReadOutcome<CodexUsageSnapshot> outcome;
    m_client.fetchUsage(profile, timeout, &context, outcome.completion());
    EXPECT_EQ(outcome.calls(), 0) << "the completion ran inside fetchUsage";
    return outcome.wait();
}

bool FakeServerFixture::allRunsEnded() const
{
    // The record is read afresh on each poll. With no runs recorded, all_of holds and the wait
    // succeeds at once.
    return waitUntil([this] {
        const QList<FakeRun> recorded = runs();
        return std::all_of(recorded.cbegin(), recorded.cend(),
                           [](const FakeRun& run) { return run.hasEnded(); });
    });
}

CodexAccountProfile FakeServerFixture::defaultProfile()
{
    return CodexAccountProfile::builtInProfiles().constFirst();
}

CodexAccountProfile FakeServerFixture::profileWithFolder(const QString& folder)
{
    return {QStringLiteral("6F1C1A52-0D4E-4D6B-9A53-2B0C3F1E8A11"), QStringLiteral("Work"), folder};
}

CodexAppServerError appServerError(const ReadFailure& failure)
{
    if (const auto* error = std::get_if<CodexAppServerError>(&failure))
        return *error;
    ADD_FAILURE() << "expected a CodexAppServerError, got: " << describe(failure).toStdString();
    // ADD_FAILURE lets the test go on, so a value must still be returned.
    return CodexAppServerError::noResponse();
}
