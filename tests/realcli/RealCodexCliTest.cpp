// Both reads against the installed Codex CLI with a new, signed-out account folder.

#include "CodexAppServerClient.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::optional<QString> realCodex()
{
    const QString configured = qEnvironmentVariable("METERLY_REAL_CODEX");
    if (!configured.isEmpty())
        return configured;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("codex"));
    if (onPath.isEmpty())
        return std::nullopt;
    return onPath;
}

QList<qint64> runningProcesses()
{
    QList<qint64> pids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid)
            pids.append(pid);
    }
    return pids;
}

QByteArray procFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The CLI and whatever it started carry the account folder in their environment; a child of ours
// that was not reaped is still listed with us as its parent.
QList<qint64> leftoverProcesses(const QString& codexHome)
{
    const QByteArray homeEntry = "CODEX_HOME=" + QFile::encodeName(codexHome);
    const QByteArray parentField = ") ";
    QList<qint64> leftovers;
    for (const qint64 pid : runningProcesses()) {
        const QList<QByteArray> environment = procFile(pid, "environ").split('\0');
        const QByteArray stat = procFile(pid, "stat");
        // stat: pid (comm) state ppid ...
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(parentField) + 2).split(' ');
        const bool ourChild = fields.size() > 1 && fields.at(1).toLongLong() == ::getpid();
        if (ourChild || environment.contains(homeEntry))
            leftovers.append(pid);
    }
    return leftovers;
}

TEST(RealCodexCli, SignedOutAccountAnswersBothReadsWithServerErrors)
{
    const std::optional<QString> codex = realCodex();
    if (!codex)
        GTEST_SKIP() << "no Codex CLI here: set METERLY_REAL_CODEX or put codex on PATH";

    // The CLI warns about a CODEX_HOME under the system temporary folder.
    QTemporaryDir home(QStringLiteral(METERLY_REALCLI_WORK_DIR "/codex-home-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    const CodexAccountProfile profile{QStringLiteral("0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5"),
                                      QStringLiteral("Signed out"), home.path()};
    const CodexAppServerClient client(*codex);

    QObject context;
    std::optional<Expected<CodexAccountSnapshot, ReadFailure>> account;
    std::optional<Expected<CodexUsageSnapshot, ReadFailure>> usage;
    client.fetchAccount(profile, 10s, &context, [&](auto outcome) { account = outcome; });
    client.fetchUsage(profile, 5s, &context, [&](auto outcome) { usage = outcome; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return account && usage; }, 30000));

    ASSERT_FALSE(*account);
    EXPECT_EQ(describe(account->error()),
              CodexAppServerError::server(
                  QStringLiteral("codex account authentication required to read rate limits"))
                  .errorDescription());
    ASSERT_FALSE(*usage);
    EXPECT_EQ(describe(usage->error()),
              CodexAppServerError::server(
                  QStringLiteral("codex account authentication required to read token usage"))
                  .errorDescription());

    const bool allEnded =
        QTest::qWaitFor([&] { return leftoverProcesses(home.path()).isEmpty(); }, 10000);
    EXPECT_TRUE(allEnded);
    EXPECT_EQ(leftoverProcesses(home.path()), QList<qint64>()) << "processes left running";
}

} // namespace
