#pragma once
// What the command-line tests share: the real `meterly` run as a script runs it (no display, a
// runtime folder of its own), the fake app server's replies for a signed-in account, and small
// dashboards.

#include "FakeScenario.h"
#include "ScopedEnvironment.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "shared/DashboardSnapshot.h"

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test {
protected:
    CliTest();

    // Neither a display nor a platform plug-in to ask for; `changes` set (or, empty, remove)
    // further variables.
    QProcessEnvironment environment(const QList<std::pair<QString, QString>>& changes = {}) const;
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QProcessEnvironment& environment);
    CliRun run(const QStringList& arguments,
               const QList<std::pair<QString, QString>>& changes = {});

    // An account folder under the temporary home whose fake answers as a signed-in account with
    // `usedPercent` of its 5-hour window used, or with `error` to every read.
    QString accountFolder(const QString& name, qint64 usedPercent,
                          const std::optional<QString>& error = std::nullopt);

    TempConfigHome m_home;
    QTemporaryDir m_runtime;
    ScopedEnvironment m_runtimeEnvironment;
    QTemporaryDir m_recordFolder;
    QString m_recordPath;
};

CodexLimitWindow windowOf(const QString& id, qint64 usedPercent, std::optional<double> resetsAt);
CodexAccountSnapshot accountOf(const QString& id, const QString& name,
                               const QList<CodexLimitWindow>& windows);
