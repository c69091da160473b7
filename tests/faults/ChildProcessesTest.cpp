// App servers that ignore SIGTERM and outlive their input: they are killed after a grace period,
// so refreshes never pile them up, and quitting Meterly ends every one it started.

#include "FaultTestSupport.h"
#include "model/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <signal.h>

namespace {

// Answers the reads normally, so a refresh succeeds. Only its ending is stubborn: neither closing
// its input nor SIGTERM ends it, which leaves SIGKILL.
QJsonObject stubbornServer()
{
    return {{"replies", signedInReplies(QStringLiteral("x@example.com"), 10)},
            {"ignoreTerm", true},
            {"stayAfterInput", true}};
}

// Counts this process's descriptors through procfs. QDir::System is needed because pipes and
// sockets, the kinds a child process costs, are neither regular files nor folders and would
// otherwise be left out.
qsizetype openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::NoDotAndDotDot | QDir::System)
        .size();
}

class FaultsChildProcesses : public FaultTest {
protected:
    qsizetype runningFakes() const
    {
        const QList<FakeRun> runs = readFakeRecord(m_recordPath);
        return std::count_if(runs.cbegin(), runs.cend(),
                             [](const FakeRun& run) { return !run.hasEnded(); });
    }
};

TEST_F(FaultsChildProcesses, FiftyRefreshesOfServersThatIgnoreSigtermLeaveNothingBehind)
{
    const auto model = startModel({account(QStringLiteral("stubborn"), stubbornServer())});
    ASSERT_TRUE(refreshAndWait(*model));
    ASSERT_TRUE(allFakesEnded());
    // The baseline is taken after one full refresh whose servers have ended, so descriptors opened
    // once and kept do not look like a leak.
    const qsizetype descriptors = openDescriptors();

    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(refreshAndWait(*model)) << "refresh " << i;
        ASSERT_TRUE(model->dashboard());
        EXPECT_EQ(model->dashboard()->accounts.value(0).errorMessage, std::nullopt);
    }
    // Two servers run per refresh, one for the account and one for the usage: (1 + 50) * 2 = 102.
    EXPECT_EQ(readFakeRecord(m_recordPath).size(), 102);
    EXPECT_TRUE(allFakesEnded()) << runningFakes() << " app servers still running";
    // Descriptors may close a little after the children end, so the count gets time to fall before
    // the exact comparison.
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= descriptors; }));
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(FaultsChildProcesses, QuittingMeterlyEndsTheServersItStarted)
{
    QJsonObject neverAnswers = stubbornServer();
    // Replaces the whole set of replies, so the account and usage reads stay open and their
    // servers are still running when Meterly is told to quit.
    neverAnswers.insert("replies", QJsonObject{{"initialize", QJsonObject()}});
    ASSERT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
    ASSERT_TRUE(AppSettings::saveProfiles({account(QStringLiteral("stubborn"), neverAnswers)}));

    QProcess meterly;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", m_recordFolder.path());
    meterly.setProcessEnvironment(environment);
    meterly.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    meterly.start(QStringLiteral(METERLY_EXECUTABLE), {});
    ASSERT_TRUE(meterly.waitForStarted());
    // Signalling before both servers are up would test a quit with nothing to end.
    ASSERT_TRUE(waitUntil([&] { return runningFakes() == 2; }))
        << "the account and usage reads did not start";

    ::kill(pid_t(meterly.processId()), SIGTERM);
    ASSERT_TRUE(meterly.waitForFinished(10000));
    // QProcess reports death by a signal as CrashExit, so this shows that Meterly handled SIGTERM
    // and left by itself.
    EXPECT_EQ(meterly.exitStatus(), QProcess::NormalExit);
    // Checked without waiting: the servers have to be gone by the time Meterly exits.
    EXPECT_EQ(runningFakes(), 0) << "app servers outlived Meterly";
}

TEST_F(FaultsChildProcesses, WhatAServerStartedEndsWithIt)
{
    // A wrapper, as package managers install them, that leaves a helper which ignores SIGTERM.
    const QString helpers = m_recordFolder.filePath(QStringLiteral("helpers"));
    const QString wrapper = m_recordFolder.filePath(QStringLiteral("codex"));
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // An ignored signal stays ignored across exec, so the sleep inherits the empty trap, and it
    // keeps the process id that echo wrote to the helpers file. The wrapper then execs the fake,
    // which takes over its process and so becomes the helper's parent.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "sh -c 'trap \"\" TERM; echo $$ >> \"%1\"; exec sleep 600' &\n"
                                "exec \"%2\" \"$@\"\n")
                     .arg(helpers, fakeCodexPath())
                     .toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(script.permissions() | QFile::ExeOwner));
    const auto model = startModel({account(QStringLiteral("wrapped"), stubbornServer())});
    // startModel stored the plain fake as the executable, so the wrapper has to replace it before
    // the first refresh.
    model->setCodexPath(wrapper);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(refreshAndWait(*model)) << "refresh " << i;

    const auto helperPids = [&] {
        QFile file(helpers);
        QList<pid_t> pids;
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    pids.append(pid_t(line.toLongLong()));
            }
        }
        return pids;
    };
    // Signal 0 delivers nothing and only tests whether the process exists.
    const auto living = [&] {
        const QList<pid_t> pids = helperPids();
        return std::count_if(pids.cbegin(), pids.cend(),
                             [](pid_t pid) { return ::kill(pid, 0) == 0; });
    };
    // Five refreshes with two servers each make 10 helpers. All must have written their ids first,
    // or the next check could pass on an incomplete list.
    EXPECT_TRUE(waitUntil([&] { return helperPids().size() == 10; }));
    EXPECT_TRUE(waitUntil([&] { return living() == 0; }))
        << living() << " helpers outlived their app servers";
    // Keeps a failed run from leaving helpers asleep for up to ten minutes.
    for (const pid_t pid : helperPids())
        ::kill(pid, SIGKILL);
}

} // namespace
