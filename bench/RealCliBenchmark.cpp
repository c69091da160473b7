// What a read costs with the real Codex CLI, for each npm install named in METERLY_REAL_CODEX
// (':' between them, as tools/install-codex-cli.sh prints them), signed out. One read is the
// account read: initialize, account/read, account/rateLimits/read, then the end. Three ways:
// through the npm launcher (Node starts the binary and stays beside it), the way Meterly starts
// it (the native binary, with the launcher's environment), and a minimal client that starts the
// native binary the same way, writes the same lines and reads the replies with nothing else: the
// binary's own floor. CPU counts the whole process tree, Meterly's own share included where it
// reads; peak memory is the largest sum of the tree's resident sets, sampled every 5 ms in a run of
// its own. Then the reads of a whole refresh (both reads of every account at once) of 4 and 16
// accounts, through the launcher as before and natively as now.

#include "BenchTable.h"
#include "ProcessFigures.h"
#include "client/AccountAndLimitsRead.h"
#include "client/AppServerSession.h"
#include "client/CodexAppServerClient.h"
#include "client/TokenUsageRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kReads = 5;

double cpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Every descendant of this process, zombies included.
QList<pid_t> descendants()
{
    QList<pid_t> found = childrenOf(getpid());
    for (qsizetype i = 0; i < found.size(); ++i)
        found += childrenOf(found.at(i));
    return found;
}

bool waitForNoDescendants()
{
    QElapsedTimer guard;
    guard.start();
    while (!descendants().isEmpty()) {
        if (guard.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
    bool failed = false;
};

// Runs `start` (which begins the reads and calls its argument when all have ended) `times`
// times, then once more sampling the tree's memory; per-run averages. The CPU is the children's,
// and with `countOwn` this process's too.
Cost measure(const std::function<void(std::function<void()>)>& start, int times,
             bool countOwn = true)
{
    Cost cost;
    for (int run = 0; run <= times; ++run) {
        const bool sampling = run == times;
        const double ownBefore = cpuMs(RUSAGE_SELF);
        const double childrenBefore = cpuMs(RUSAGE_CHILDREN);
        QEventLoop loop;
        bool ended = false;
        QElapsedTimer wall;
        wall.start();
        start([&] {
            ended = true;
            loop.quit();
        });
        QTimer sampler;
        if (sampling) {
            QObject::connect(&sampler, &QTimer::timeout, [&] {
                qint64 kib = 0;
                for (const pid_t pid : descendants())
                    kib += std::max<qint64>(residentKiB(pid), 0);
                cost.peakMiB = std::max(cost.peakMiB, double(kib) / 1024);
            });
            sampler.start(5);
        }
        QTimer::singleShot(120s, &loop, &QEventLoop::quit);
        if (!ended)
            loop.exec();
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        sampler.stop();
        if (!ended || !waitForNoDescendants()) {
            cost.failed = true;
            return cost;
        }
        if (!sampling) {
            cost.wallMs += wallMs / times;
            const double own = countOwn ? cpuMs(RUSAGE_SELF) - ownBefore : 0;
            cost.cpuMs += (own + cpuMs(RUSAGE_CHILDREN) - childrenBefore) / times;
        }
    }
    return cost;
}

// The reads of one refresh through `launch`: for each folder the account read, and with
// `withUsage` the usage read beside it, all at once.
void startReads(const CodexLaunch& launch, const QStringList& homes, bool withUsage,
                QObject* context, std::function<void()> allEnded)
{
    auto pending = std::make_shared<int>(int(homes.size()) * (withUsage ? 2 : 1));
    const auto oneEnded = [pending, allEnded](auto) {
        if (--*pending == 0)
            allEnded();
    };
    for (const QString& home : homes) {
        runWithDeadline<FetchedAccount>(prepareSession(launch, home).value(), 60s,
                                        readAccountAndLimits(ResetCreditDetails::Included), context,
                                        oneEnded);
        if (withUsage)
            runWithDeadline<CodexUsageSnapshot>(prepareSession(launch, home).value(), 60s,
                                                readUsage(), context, oneEnded);
    }
}

// The binary's own floor: started as Meterly starts it, the same lines written at once, the
// replies read until both reads are answered, then its input closed.
void startMinimalRead(const CodexLaunch& launch, const QString& home, QObject* context,
                      std::function<void()> ended)
{
    auto* process = new QProcess(context);
    QProcessEnvironment environment =
        launch.environmentFrom(QProcessEnvironment::systemEnvironment());
    environment.insert(QStringLiteral("CODEX_HOME"), home);
    environment.insert(QStringLiteral("CODEX_SQLITE_HOME"), home);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QByteArray lines;
    for (const AppServerMessage& message :
         readAccountAndLimits(ResetCreditDetails::Included).messages)
        lines += message.toLine();
    auto answered = std::make_shared<int>(0);
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process, answered] {
        while (process->canReadLine()) {
            const QJsonObject reply = QJsonDocument::fromJson(process->readLine()).object();
            const qint64 id = reply.value(QLatin1String("id")).toInteger(-1);
            if ((id == 1 || id == 2) && ++*answered == 2)
                process->closeWriteChannel();
        }
    });
    QObject::connect(process, &QProcess::finished, process, [process, ended] {
        process->deleteLater();
        ended();
    });
    process->start(launch.program,
                   {QStringLiteral("-s"), QStringLiteral("read-only"), QStringLiteral("-a"),
                    QStringLiteral("on-request"), QStringLiteral("app-server")});
    process->write(lines);
}

QString versionOf(const QString& cli)
{
    QProcess process;
    process.start(cli, {QStringLiteral("--version")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed().section(' ', -1);
}

// Signed-out account folders outside the temporary folder (the CLI treats those differently),
// each read once so that later reads find their state in place.
QStringList accountFolders(const QString& version, int count, const CodexLaunch& launch)
{
    const QString root =
        QDir::homePath() + QStringLiteral("/.cache/meterly-bench/codex-") + version;
    QStringList homes;
    for (int i = 0; i < count; ++i) {
        homes.append(root + QStringLiteral("/account-%1").arg(i));
        QDir().mkpath(homes.last());
    }
    QObject context;
    measure([&](auto ended) { startReads(launch, homes, true, &context, ended); }, 0);
    return homes;
}

std::string costText(const Cost& cost)
{
    return formatNumber(cost.cpuMs, 0) + " ms CPU, " + formatNumber(cost.wallMs, 0) +
           " ms wall, peak " + formatNumber(cost.peakMiB, 0) + " MiB";
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList clis =
        qEnvironmentVariable("METERLY_REAL_CODEX").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (clis.isEmpty()) {
        std::fprintf(stderr, "METERLY_REAL_CODEX names no Codex CLI: "
                             "METERLY_REAL_CODEX=$(tools/install-codex-cli.sh)\n");
        printRow("Reads with the real Codex CLI", "did not run", "-", std::nullopt);
        return 0;
    }
    QObject context;
    for (const QString& cli : clis) {
        const QString version = versionOf(cli);
        const CodexLaunch launcher{cli};
        const CodexLaunch native = CodexAppServerClient(cli).launch();
        const std::string name = "Codex CLI " + version.toStdString();
        if (!native.fromNpmPackage) {
            printRow(name + ": the native binary", "not found", "-", false);
            continue;
        }
        const QStringList home = accountFolders(version, 1, native);
        std::fprintf(stderr, "== %s\n", name.c_str());
        const Cost throughLauncher = measure(
            [&](auto ended) { startReads(launcher, home, false, &context, ended); }, kReads);
        const Cost meterly =
            measure([&](auto ended) { startReads(native, home, false, &context, ended); }, kReads);
        const Cost floor =
            measure([&](auto ended) { startMinimalRead(native, home.first(), &context, ended); },
                    kReads, false);
        printRow(name + ", one account read through the npm launcher", costText(throughLauncher),
                 "-", std::nullopt);
        printRow(name + ", one account read by Meterly (native binary)", costText(meterly), "-",
                 std::nullopt);
        printRow(name + ", floor: the same read by a minimal client", costText(floor), "-",
                 std::nullopt);
        const double ratio = meterly.cpuMs / floor.cpuMs;
        printRow(name + ", Meterly's read CPU / the floor's", formatNumber(ratio, 2), "<= 1.10",
                 !meterly.failed && !floor.failed && ratio <= 1.10);
    }

    // The refresh rows with the newest version given.
    const QString cli = clis.last();
    const QString version = versionOf(cli);
    const CodexLaunch launcher{cli};
    const CodexLaunch native = CodexAppServerClient(cli).launch();
    for (const int accounts : {4, 16}) {
        const QStringList homes = accountFolders(version, accounts, native);
        const Cost before =
            measure([&](auto ended) { startReads(launcher, homes, true, &context, ended); }, 2);
        const Cost after =
            measure([&](auto ended) { startReads(native, homes, true, &context, ended); }, 2);
        const std::string figure = "Refresh of " + std::to_string(accounts) +
                                   " signed-out accounts, Codex CLI " + version.toStdString();
        printRow(figure + ", through the npm launcher (before)", costText(before), "-",
                 std::nullopt);
        printRow(figure + ", native binary (now)", costText(after), "-", std::nullopt);
    }
    return 0;
}
