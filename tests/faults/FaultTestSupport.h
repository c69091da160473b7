#pragma once
// What the fault tests share: a fresh config home with the fake app server as the configured
// Codex, account folders that each bring their own fake scenario, and waits that fail instead of
// hanging.

#include "FakeScenario.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "model/AppModel.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

class FaultTest : public ::testing::Test {
protected:
    FaultTest();
    ~FaultTest() override;

    // A folder under the test's home whose fake app server follows `scenario`.
    CodexAccountProfile account(const QString& name, const QJsonObject& scenario) const;
    // Stores the fake as the Codex executable and `profiles` as the accounts, then starts a model.
    std::unique_ptr<AppModel> startModel(const QList<CodexAccountProfile>& profiles) const;

    // Every fake app server started so far has exited and been reaped.
    bool allFakesEnded() const;

    TempConfigHome m_home;
    QTemporaryDir m_recordFolder;
    QString m_recordPath;
};

// The replies of a signed-in account with one 5-hour window `usedPercent` used and a day of usage.
QJsonObject signedInReplies(const QString& email, qint64 usedPercent);

// Runs one refresh to its end; false when it did not end within the guard time.
bool refreshAndWait(AppModel& model);

// Records and texts in failure messages, as their stored JSON and as text.
void PrintTo(const CodexAccountProfile& profile, std::ostream* out);
void PrintTo(const CodexDashboardSnapshot& dashboard, std::ostream* out);

// The permission bits of a file or folder (0600, 0700...), or -1 when it cannot be looked at.
int permissionBits(const QString& path);
