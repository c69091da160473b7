// `meterly status --format waybar` as a bar runs it, `--format prometheus` as a collector's timer
// runs it and `meterly pick` as a shell runs it: each a whole process reading a stored dashboard
// of 20 accounts. Beside them, `meterly --version`: what merely starting the same binary costs.

#include "BenchDashboards.h"
#include "BenchTable.h"
#include "TempConfigHome.h"
#include "model/AppSettings.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kAccounts = 20;

// Runs `meterly` with the arguments, its output thrown away; false when it failed.
bool runMeterly(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), METERLY_EXECUTABLE);
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawn(&child, arguments[0], &quiet, nullptr,
                                     const_cast<char**>(arguments.data()), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    return started && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The stored dashboard and a profile for each of its accounts.
bool storeAccounts()
{
    const CodexDashboardSnapshot dashboard = benchDashboard(kAccounts, 30, Clock::system().now());
    QList<CodexAccountProfile> profiles;
    for (const CodexAccountSnapshot& account : dashboard.accounts)
        profiles.append({account.id, account.name, "/accounts/" + account.id});
    return SharedSnapshotStore::saveDashboard(dashboard) && AppSettings::saveProfiles(profiles);
}

void runCommand(benchmark::State& state, std::vector<const char*> arguments)
{
    TempConfigHome home;
    if (!storeAccounts()) {
        state.SkipWithError("the accounts could not be stored");
        return;
    }
    for (auto _ : state) {
        if (!runMeterly(arguments))
            state.SkipWithError("meterly failed");
    }
}

void BM_StatusWaybar(benchmark::State& state)
{
    runCommand(state, {"status", "--format", "waybar"});
}
BENCHMARK(BM_StatusWaybar)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatusPrometheus(benchmark::State& state)
{
    runCommand(state, {"status", "--format", "prometheus"});
}
BENCHMARK(BM_StatusPrometheus)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pick(benchmark::State& state)
{
    runCommand(state, {"pick"});
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Version(benchmark::State& state)
{
    for (auto _ : state) {
        if (!runMeterly({"--version"}))
            state.SkipWithError("meterly --version failed");
    }
}
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CollectedRuns runs;
    if (!runBenchmarks(argc, argv, runs))
        return 1;
    for (const auto& [name, figure] :
         {std::pair{"BM_StatusWaybar/real_time",
                    "`meterly status --format waybar`, 20 accounts, whole process"},
          std::pair{"BM_StatusPrometheus/real_time",
                    "`meterly status --format prometheus`, 20 accounts, whole process"},
          std::pair{"BM_Pick/real_time", "`meterly pick`, 20 accounts, whole process"}}) {
        if (const auto* run = runs.find(name)) {
            const double ms = millisecondsPerIteration(*run);
            printRow(figure, formatNumber(ms, 1) + " ms", "< 40 ms", ms < 40);
        }
    }
    if (const auto* run = runs.find("BM_Version/real_time"))
        printRow("Floor: `meterly --version`, the same binary started",
                 formatNumber(millisecondsPerIteration(*run), 1) + " ms", "-", std::nullopt);
    return 0;
}
