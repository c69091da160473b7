// Refresh scaling: one full refresh of N accounts against app servers that answer 200 ms after
// each read starts. The reads overlap, so the wall time should stay close to those 200 ms; the
// rest is Meterly's own share (spawning, writing, parsing, merging, storing) and the time the
// servers need to start. Measured against the tests' fake app server (a Qt program whose start
// costs many times Meterly's own share of a read) and against a minimal server that costs next to
// nothing to start, which leaves Meterly's own share. Also reports the CPU time of both sides per
// refresh. The floor beside them: what merely starting the same number of minimal servers costs
// on this machine, with nothing else done, plus the 200 ms.

#include "BenchTable.h"
#include "FakeAccounts.h"
#include "ProcessFigures.h"
#include "TempConfigHome.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kDelay = 200ms;

enum Server { TestsFake, Minimal };

// CPU time of this process (RUSAGE_SELF) or of its reaped children (RUSAGE_CHILDREN).
std::chrono::nanoseconds cpuTimeOf(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop until every child has gone, so that one refresh's children do not weigh
// on the next; false after the guard time.
bool waitForChildren()
{
    QElapsedTimer guard;
    guard.start();
    while (!childrenOf(getpid()).isEmpty()) {
        if (guard.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_Refresh(benchmark::State& state)
{
    const int accounts = int(state.range(0));
    TempConfigHome home;
    const bool stored = storeFakeAccounts(home.home(), accounts, kDelay) &&
                        (state.range(1) != Minimal ||
                         AppSettings::saveExecutablePath(QStringLiteral(METERLY_BENCH_APP_SERVER)));
    if (!stored) {
        state.SkipWithError("the accounts could not be stored");
        return;
    }
    AppModel model;
    std::chrono::nanoseconds ownCpu{};
    std::chrono::nanoseconds serverCpu{};
    for (auto _ : state) {
        QEventLoop loop;
        QObject::connect(&model, &AppModel::refreshFinished, &loop, &QEventLoop::quit);
        QTimer::singleShot(60s, &loop, &QEventLoop::quit);
        const auto ownBefore = cpuTimeOf(RUSAGE_SELF);
        const auto serversBefore = cpuTimeOf(RUSAGE_CHILDREN);
        QElapsedTimer wall;
        wall.start();
        model.refresh();
        loop.exec();
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        ownCpu += cpuTimeOf(RUSAGE_SELF) - ownBefore;

        const auto& dashboard = model.dashboard();
        const bool allRead =
            !model.isRefreshing() && dashboard && dashboard->accounts.size() == accounts &&
            std::all_of(dashboard->accounts.cbegin(), dashboard->accounts.cend(),
                        [](const CodexAccountSnapshot& account) {
                            return account.limits && account.usage && !account.errorMessage;
                        });
        if (!allRead) {
            state.SkipWithError("a refresh did not read every account");
            break;
        }
        if (!waitForChildren()) {
            state.SkipWithError("app servers outlived their refresh");
            break;
        }
        serverCpu += cpuTimeOf(RUSAGE_CHILDREN) - serversBefore;
    }
    const double refreshes = double(state.iterations());
    state.counters["own_cpu_ms"] = double(ownCpu.count()) / 1e6 / refreshes;
    state.counters["servers_cpu_ms"] = double(serverCpu.count()) / 1e6 / refreshes;
}
BENCHMARK(BM_Refresh)
    ->ArgsProduct({{1, 8, 32}, {TestsFake, Minimal}})
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Starts two minimal servers per account, as a refresh does, with posix_spawn and nothing else;
// times until the last one has been started.
void BM_StartProcesses(benchmark::State& state)
{
    const int processes = 2 * int(state.range(0));
    char* const arguments[] = {const_cast<char*>(METERLY_BENCH_APP_SERVER), nullptr};
    posix_spawn_file_actions_t noInput;
    posix_spawn_file_actions_init(&noInput);
    posix_spawn_file_actions_addopen(&noInput, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    for (auto _ : state) {
        std::vector<pid_t> children;
        QElapsedTimer wall;
        wall.start();
        for (int i = 0; i < processes; ++i) {
            pid_t child = 0;
            if (posix_spawn(&child, arguments[0], &noInput, nullptr, arguments, environ) != 0) {
                state.SkipWithError("the minimal server did not start");
                break;
            }
            children.push_back(child);
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        for (const pid_t child : children)
            waitpid(child, nullptr, 0);
    }
    posix_spawn_file_actions_destroy(&noInput);
}
BENCHMARK(BM_StartProcesses)
    ->Arg(8)
    ->Arg(32)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qputenv("METERLY_BENCH_SERVER_DELAY_MS", QByteArray::number(qint64(kDelay.count())));
    CollectedRuns runs;
    if (!runBenchmarks(argc, argv, runs))
        return 1;
    const struct {
        int accounts;
        std::optional<double> target;
    } sizes[] = {{1, std::nullopt}, {8, 1.10}, {32, 1.5}};
    const struct {
        Server server;
        const char* name;
    } servers[] = {{TestsFake, "the tests' fake app server"}, {Minimal, "a minimal app server"}};
    for (const auto& server : servers) {
        for (const auto& size : sizes) {
            const auto* run =
                runs.find("BM_Refresh/" + std::to_string(size.accounts) + "/" +
                          std::to_string(server.server) + "/iterations:6/manual_time");
            if (!run)
                continue;
            const double ratio = millisecondsPerIteration(*run) / double(kDelay.count());
            printRow("Refresh of " + std::to_string(size.accounts) + " account" +
                         (size.accounts == 1 ? "" : "s") + " against " + server.name +
                         ", wall time / 200 ms",
                     formatNumber(ratio, 2) + " (Meterly " +
                         formatNumber(run->counters.at("own_cpu_ms"), 0) + " ms CPU, servers " +
                         formatNumber(run->counters.at("servers_cpu_ms"), 0) + " ms CPU)",
                     size.target ? "<= " + formatNumber(*size.target, 2) : "-",
                     size.target ? std::optional(ratio <= *size.target) : std::nullopt);
        }
    }
    for (const auto& size : sizes) {
        const auto* run = runs.find("BM_StartProcesses/" + std::to_string(size.accounts) +
                                    "/iterations:6/manual_time");
        if (!run)
            continue;
        const double starting = millisecondsPerIteration(*run);
        printRow("Floor for " + std::to_string(size.accounts) +
                     " accounts on this machine: " + std::to_string(2 * size.accounts) +
                     " minimal servers merely started, plus 200 ms, / 200 ms",
                 formatNumber((starting + double(kDelay.count())) / double(kDelay.count()), 2) +
                     " (starting them takes " + formatNumber(starting, 0) + " ms)",
                 "-", std::nullopt);
    }
    return 0;
}
