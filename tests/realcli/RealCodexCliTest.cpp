// Both reads against each supported Codex CLI version with a new, signed-out account folder, what
// each version's app-server schema offers of what Meterly reads, that those reads write nothing
// the watch for Codex turns takes for a turn, and that an npm install is read through its native
// binary, with the answers the launcher gives.

#include "TestWaiting.h"
#include "client/AccountAndLimitsRead.h"
#include "client/AppServerSession.h"
#include "client/CodexAppServerClient.h"
#include "model/SessionWriteWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What Meterly reads: request methods, and reply members as "Type.member" after the schema's
// type names.
const QStringList kAccountAndLimitReads = {
    "account/read",
    "GetAccountResponse.account",
    "Account.email",
    "Account.planType",
    "account/rateLimits/read",
    "GetAccountRateLimitsResponse.rateLimits",
    "GetAccountRateLimitsResponse.rateLimitsByLimitId",
    "RateLimitSnapshot.limitId",
    "RateLimitSnapshot.limitName",
    "RateLimitSnapshot.planType",
    "RateLimitSnapshot.primary",
    "RateLimitSnapshot.secondary",
    "RateLimitSnapshot.credits",
    "RateLimitWindow.usedPercent",
    "RateLimitWindow.windowDurationMins",
    "RateLimitWindow.resetsAt",
    "CreditsSnapshot.balance",
};
const QStringList kResetCreditReads = {
    "GetAccountRateLimitsResponse.rateLimitResetCredits",
    "RateLimitResetCreditsSummary.availableCount",
    "RateLimitResetCreditsSummary.credits",
    "RateLimitResetCredit.id",
    "RateLimitResetCredit.status",
    "RateLimitResetCredit.expiresAt",
    "RateLimitResetCredit.title",
};
const QStringList kUsageReads = {
    "account/usage/read",
    "GetAccountTokenUsageResponse.dailyUsageBuckets",
    "GetAccountTokenUsageResponse.summary",
    "AccountTokenUsageDailyBucket.startDate",
    "AccountTokenUsageDailyBucket.tokens",
    "AccountTokenUsageSummary.currentStreakDays",
    "AccountTokenUsageSummary.lifetimeTokens",
    "AccountTokenUsageSummary.longestRunningTurnSec",
    "AccountTokenUsageSummary.longestStreakDays",
    "AccountTokenUsageSummary.peakDailyTokens",
};

// Every version has the account and limit reads.
struct CliVersion {
    const char* version;
    bool hasUsageRead;
    // Also: takes "excludeResetCreditDetails", which older versions reject.
    bool hasResetCredits;
    // The native binary in the platform package.
    const char* binary;
};

const CliVersion kVersions[] = {
    {"0.100.0", false, false, "codex/codex"},
    {"0.140.0", true, false, "bin/codex"},
    {"0.160.0", true, true, "bin/codex"},
    {"0.177.3", true, true, "bin/codex"},
};

void PrintTo(const CliVersion& cli, std::ostream* out)
{
    *out << cli.version;
}

// The CLIs named in METERLY_REAL_CODEX (':' between them), else codex on PATH.
QStringList candidateClis()
{
    const QString configured = qEnvironmentVariable("METERLY_REAL_CODEX");
    if (!configured.isEmpty())
        return configured.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("codex"));
    return onPath.isEmpty() ? QStringList() : QStringList{onPath};
}

// The output of a finished run, or nothing when it did not start or failed.
std::optional<QByteArray> runToEnd(const QString& program, const QStringList& arguments,
                                   const QString& codexHome)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CODEX_HOME"), codexHome);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The candidate whose `--version` names this version.
std::optional<QString> cliOfVersion(const char* version, const QString& codexHome)
{
    const QByteArray expected = QByteArray("codex-cli ") + version;
    for (const QString& cli : candidateClis()) {
        const auto output = runToEnd(cli, {QStringLiteral("--version")}, codexHome);
        if (output && output->trimmed() == expected)
            return cli;
    }
    return std::nullopt;
}

QJsonObject jsonFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                          : QJsonObject();
}

void addMembers(QSet<QString>& names, const QString& type, const QJsonObject& schema)
{
    const QStringList members = schema.value(QLatin1String("properties")).toObject().keys();
    for (const QString& member : members)
        names.insert(type + QLatin1Char('.') + member);
    for (const QJsonValue& variant : schema.value(QLatin1String("oneOf")).toArray())
        addMembers(names, type, variant.toObject());
}

// The request methods and "Type.member" names of the three replies Meterly reads, from the
// folder `codex app-server generate-json-schema` wrote.
QSet<QString> schemaNames(const QString& folder)
{
    QSet<QString> names;
    const QJsonArray requests = jsonFile(folder + QStringLiteral("/ClientRequest.json"))
                                    .value(QLatin1String("oneOf"))
                                    .toArray();
    for (const QJsonValue& request : requests) {
        const QJsonArray methods =
            request[QLatin1String("properties")][QLatin1String("method")][QLatin1String("enum")]
                .toArray();
        for (const QJsonValue& method : methods)
            names.insert(method.toString());
    }
    for (const char* reply :
         {"GetAccountResponse", "GetAccountRateLimitsResponse", "GetAccountTokenUsageResponse"}) {
        const QString type = QLatin1String(reply);
        const QJsonObject schema = jsonFile(folder + QStringLiteral("/v2/") + type + ".json");
        addMembers(names, type, schema);
        const QJsonObject definitions = schema.value(QLatin1String("definitions")).toObject();
        for (auto it = definitions.constBegin(); it != definitions.constEnd(); ++it)
            addMembers(names, it.key(), it.value().toObject());
    }
    return names;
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

// The processes started from the account folder's reads that run Node.
QList<qint64> nodeProcesses(const QString& codexHome)
{
    const QByteArray homeEntry = "CODEX_HOME=" + QFile::encodeName(codexHome);
    QList<qint64> found;
    for (const qint64 pid : runningProcesses()) {
        if (procFile(pid, "comm").trimmed() == "node" &&
            procFile(pid, "environ").split('\0').contains(homeEntry))
            found.append(pid);
    }
    return found;
}

class RealCodexCli : public ::testing::TestWithParam<CliVersion> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_cli = cliOfVersion(GetParam().version, m_home.path());
        if (!m_cli)
            GTEST_SKIP() << "no Codex CLI " << GetParam().version
                         << " here: tools/install-codex-cli.sh installs every tested version, "
                            "METERLY_REAL_CODEX names them";
    }

    // The CLI warns about a CODEX_HOME under the system temporary folder.
    QTemporaryDir m_home{QStringLiteral(METERLY_REALCLI_WORK_DIR "/codex-home-XXXXXX")};
    std::optional<QString> m_cli;
};

TEST_P(RealCodexCli, SchemaHasWhatMeterlyReadsAsPinned)
{
    const QString schemaFolder = m_home.filePath(QStringLiteral("schema"));
    ASSERT_TRUE(runToEnd(*m_cli,
                         {QStringLiteral("app-server"), QStringLiteral("generate-json-schema"),
                          QStringLiteral("--out"), schemaFolder},
                         m_home.path()));
    const QSet<QString> names = schemaNames(schemaFolder);

    QStringList missing;
    for (const QStringList& reads : {kAccountAndLimitReads, kResetCreditReads, kUsageReads}) {
        for (const QString& read : reads) {
            if (!names.contains(read))
                missing.append(read);
        }
    }
    QStringList expectedMissing;
    if (!GetParam().hasResetCredits)
        expectedMissing += kResetCreditReads;
    if (!GetParam().hasUsageRead)
        expectedMissing += kUsageReads;
    EXPECT_EQ(missing, expectedMissing);
}

TEST_P(RealCodexCli, SignedOutAccountAnswersBothReadsWithServerErrors)
{
    const CodexAccountProfile profile{QStringLiteral("0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5"),
                                      QStringLiteral("Signed out"), m_home.path()};
    const CodexAppServerClient client(*m_cli);

    // Such as the test's own session bus.
    const QList<qint64> runningBefore = leftoverProcesses(m_home.path());
    const auto leftovers = [&] {
        QList<qint64> left = leftoverProcesses(m_home.path());
        left.removeIf([&](qint64 pid) { return runningBefore.contains(pid); });
        return left;
    };

    // Time-outs well above the app's, as a busy machine starts the CLI slowly.
    QObject context;
    std::optional<Expected<CodexAccountSnapshot, ReadFailure>> account;
    std::optional<Expected<CodexUsageSnapshot, ReadFailure>> usage;
    // One after the other: two app servers starting at once in a folder no CLI has used yet can
    // fail one (0.160.0 cannot create its state database twice); a signed-in folder has been used.
    client.fetchAccount(profile, 30s, &context, [&](auto outcome) { account = outcome; });
    ASSERT_TRUE(waitUntil([&] { return account.has_value(); }, 60s));
    client.fetchUsage(profile, 30s, &context, [&](auto outcome) { usage = outcome; });
    ASSERT_TRUE(waitUntil([&] { return usage.has_value(); }, 60s));

    ASSERT_FALSE(*account);
    EXPECT_EQ(describe(account->error()),
              "Codex app server: codex account authentication required to read rate limits");
    ASSERT_FALSE(*usage);
    const QString usageError = describe(usage->error());
    if (GetParam().hasUsageRead) {
        EXPECT_EQ(usageError,
                  "Codex app server: codex account authentication required to read token usage");
    } else {
        // A server error that names the request, not the account; the model drops it and keeps
        // the usage the account had.
        EXPECT_TRUE(usageError.startsWith(
            "Codex app server: Invalid request: unknown variant `account/usage/read`"))
            << usageError.toStdString();
    }

    const bool allEnded = waitUntil([&] { return leftovers().isEmpty(); }, 10s);
    EXPECT_TRUE(allEnded);
    // Compared by size: UBSan rejects Qt's memcmp of two empty lists (a null data pointer).
    const QList<qint64> left = leftovers();
    EXPECT_EQ(left.size(), 0) << "processes left running, first pid "
                              << (left.isEmpty() ? 0 : left.first());
}

TEST_P(RealCodexCli, ReadsWriteNothingThatLooksLikeATurn)
{
    const CodexAccountProfile profile{QStringLiteral("0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5"),
                                      QStringLiteral("Signed out"), m_home.path()};
    const CodexAppServerClient client(*m_cli);
    SessionWriteWatch watch(m_home.path());
    int written = 0;
    QObject::connect(&watch, &SessionWriteWatch::sessionWritten, [&] { ++written; });
    std::optional<QString> failure;
    QObject::connect(&watch, &SessionWriteWatch::failed,
                     [&](const QString& reason) { failure = reason; });
    watch.start();

    // Twice: the first read sets the new folder up, the second is what every later one does.
    QObject context;
    for (int read = 0; read < 2; ++read) {
        std::optional<Expected<CodexAccountSnapshot, ReadFailure>> account;
        std::optional<Expected<CodexUsageSnapshot, ReadFailure>> usage;
        client.fetchAccount(profile, 30s, &context, [&](auto outcome) { account = outcome; });
        ASSERT_TRUE(waitUntil([&] { return account.has_value(); }, 60s));
        client.fetchUsage(profile, 30s, &context, [&](auto outcome) { usage = outcome; });
        ASSERT_TRUE(waitUntil([&] { return usage.has_value(); }, 60s));
    }
    // Whatever the servers wrote has reached the watch by now.
    waitUntil([] { return false; }, scaledTime(500ms));

    EXPECT_FALSE(failure) << failure.value_or(QString()).toStdString();
    EXPECT_EQ(written, 0);
    EXPECT_FALSE(QFileInfo::exists(m_home.filePath(QStringLiteral("sessions"))));
}

TEST_P(RealCodexCli, AnNpmInstallIsReadThroughItsNativeBinaryWithTheLaunchersAnswers)
{
    const CodexAppServerClient client(*m_cli);
    const CodexLaunch& native = client.launch();
    if (!QFileInfo(*m_cli).canonicalFilePath().endsWith(".js"))
        GTEST_SKIP() << "not installed by npm: " << m_cli->toStdString();
    EXPECT_EQ(native.fallbackReason, std::nullopt);
    ASSERT_TRUE(native.fromNpmPackage);
    EXPECT_TRUE(native.program.endsWith(QStringLiteral("/vendor/") +
                                        QSysInfo::buildCpuArchitecture() + "-unknown-linux-musl/" +
                                        GetParam().binary))
        << native.program.toStdString();

    // Each read once through the launcher as given and once as Meterly starts it, watching for
    // Node all along.
    struct Read {
        CodexLaunch launch;
        ResetCreditDetails details;
    };
    QList<qint64> nodesSeen;
    const auto describedRead = [&](const Read& read) {
        auto session = prepareSession(read.launch, m_home.path());
        EXPECT_TRUE(session);
        QObject context;
        std::optional<Expected<FetchedAccount, ReadFailure>> outcome;
        runWithDeadline<FetchedAccount>(session.value(), 30s, readAccountAndLimits(read.details),
                                        &context, [&](auto done) { outcome = done; });
        EXPECT_TRUE(waitUntil(
            [&] {
                nodesSeen += nodeProcesses(m_home.path());
                return outcome.has_value();
            },
            60s));
        EXPECT_TRUE(outcome && !*outcome);
        return outcome && !*outcome ? describe(outcome->error()) : QString();
    };
    const QString expected =
        "Codex app server: codex account authentication required to read rate limits";
    EXPECT_EQ(describedRead({CodexLaunch{*m_cli}, ResetCreditDetails::Included}), expected);
    EXPECT_FALSE(nodesSeen.isEmpty()) << "the launcher ran without Node";
    nodesSeen.clear();
    EXPECT_EQ(describedRead({native, ResetCreditDetails::Included}), expected);

    // Older versions take no parameters for the rate-limit read, so Meterly never sends them any.
    const QString leftOut = describedRead({native, ResetCreditDetails::LeftOut});
    if (GetParam().hasResetCredits) {
        EXPECT_EQ(leftOut, expected);
    } else {
        EXPECT_EQ(leftOut, "Codex app server: Invalid request: invalid type: map, expected unit");
    }
    EXPECT_EQ(describedRead({CodexLaunch{*m_cli}, ResetCreditDetails::LeftOut}), leftOut);
    // The launcher's Node of the read before may still be ending.
    ASSERT_TRUE(waitUntil([&] { return nodeProcesses(m_home.path()).isEmpty(); }, 10s));
    nodesSeen.clear();
    describedRead({native, ResetCreditDetails::Included});
    EXPECT_EQ(nodesSeen.size(), 0) << "Node ran during a read of the native binary";
}

INSTANTIATE_TEST_SUITE_P(Versions, RealCodexCli, ::testing::ValuesIn(kVersions),
                         [](const auto& info) {
                             std::string name = std::string("v") + info.param.version;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

} // namespace
