#pragma once
// A test fixture that runs reads against the fake app server: a temporary HOME, a scenario and a
// record file per test, and a wait for a read's completion that fails instead of hanging.

#include "ClientTestSupport.h"
#include "FakeScenario.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "client/CodexAppServerClient.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>

// Collects the outcome of one read and how often its completion ran.
template <class T> class ReadOutcome {
public:
    CodexAppServerClient::Completion<T> completion()
    {
        return [this](Expected<T, ReadFailure> outcome) {
            ++m_calls;
            m_outcome = std::move(outcome);
            if (m_loop)
                m_loop->quit();
        };
    }
    int calls() const { return m_calls; }

    // Runs the event loop until the completion ran; fails the test after the guard time.
    Expected<T, ReadFailure> wait()
    {
        if (m_calls == 0) {
            QEventLoop loop;
            m_loop = &loop;
            QTimer::singleShot(guardTime(), &loop, &QEventLoop::quit);
            loop.exec();
            m_loop = nullptr;
        }
        EXPECT_GT(m_calls, 0) << "the read never completed";
        if (m_calls == 0)
            return unexpected(ReadFailure(ReadCancelled{}));
        return *m_outcome;
    }

private:
    int m_calls = 0;
    std::optional<Expected<T, ReadFailure>> m_outcome;
    QEventLoop* m_loop = nullptr;
};

class FakeServerFixture : public ::testing::Test {
protected:
    FakeServerFixture();
    ~FakeServerFixture() override;
    // No fake may outlive its read.
    void TearDown() override;

    // The scenario every fake of this test uses unless its CODEX_HOME has its own.
    void setScenario(const QJsonObject& scenario);
    // A new folder under the temporary home, to serve as an account's CODEX_HOME.
    QString makeAccountFolder(const QString& name) const;

    Expected<CodexAccountSnapshot, ReadFailure>
    readAccount(const CodexAccountProfile& profile = defaultProfile(),
                std::chrono::milliseconds timeout = std::chrono::seconds(10));
    Expected<CodexUsageSnapshot, ReadFailure>
    readUsage(const CodexAccountProfile& profile = defaultProfile(),
              std::chrono::milliseconds timeout = std::chrono::seconds(5));

    QList<FakeRun> runs() const { return readFakeRecord(m_recordPath); }
    // Waits until every recorded fake has exited and been reaped.
    bool allRunsEnded() const;

    static CodexAccountProfile defaultProfile();
    static CodexAccountProfile profileWithFolder(const QString& folder);

    TempConfigHome m_home;
    QTemporaryDir m_files;
    QString m_scenarioPath;
    QString m_recordPath;
    CodexAppServerClient m_client{fakeCodexPath()};
};

// The error of a failed read, or a test failure when it is another kind of failure.
CodexAppServerError appServerError(const ReadFailure& failure);
