// App servers that ignore SIGTERM and outlive their input: they are killed after a grace period,
// so refreshes never pile them up, and quitting Meterly ends every one it started.

#include "FaultTestSupport.h"
#include "model/AppSettings.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <signal.h>

namespace {

QJsonObject stubbornServer()
{
    return {{"replies", signedInReplies(QStringLiteral("x@example.com"), 10)},
            {"ignoreTerm", true},
            {"stayAfterInput", true}};
}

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
    const qsizetype descriptors = openDescriptors();

    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(refreshAndWait(*model)) << "refresh " << i;
        ASSERT_TRUE(model->dashboard());
        EXPECT_EQ(model->dashboard()->accounts.value(0).errorMessage, std::nullopt);
    }
    EXPECT_EQ(readFakeRecord(m_recordPath).size(), 102);
    EXPECT_TRUE(allFakesEnded()) << runningFakes() << " app servers still running";
    EXPECT_TRUE(waitUntil([&] { return openDescriptors() <= descriptors; }));
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST_F(FaultsChildProcesses, QuittingMeterlyEndsTheServersItStarted)
{
    QJsonObject neverAnswers = stubbornServer();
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
    ASSERT_TRUE(waitUntil([&] { return runningFakes() == 2; }))
        << "the account and usage reads did not start";

    ::kill(pid_t(meterly.processId()), SIGTERM);
    ASSERT_TRUE(meterly.waitForFinished(10000));
    EXPECT_EQ(meterly.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(runningFakes(), 0) << "app servers outlived Meterly";
}

} // namespace
