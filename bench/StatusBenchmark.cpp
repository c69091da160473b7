// `meterly status --format waybar` as a bar runs it: a whole process reading a stored dashboard of
// 20 accounts. Beside it, `meterly --version`: what merely starting the same binary costs.

#include "BenchDashboards.h"
#include "BenchTable.h"
#include "TempConfigHome.h"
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

void BM_StatusWaybar(benchmark::State& state)
{
    TempConfigHome home;
    if (!SharedSnapshotStore::saveDashboard(benchDashboard(kAccounts, 30, Clock::system().now()))) {
        state.SkipWithError("the dashboard could not be stored");
        return;
    }
    for (auto _ : state) {
        if (!runMeterly({"status", "--format", "waybar"}))
            state.SkipWithError("meterly status failed");
    }
}
BENCHMARK(BM_StatusWaybar)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    if (const auto* run = runs.find("BM_StatusWaybar/real_time")) {
        const double ms = millisecondsPerIteration(*run);
        printRow("`meterly status --format waybar`, 20 accounts, whole process",
                 formatNumber(ms, 1) + " ms", "< 40 ms", ms < 40);
    }
    if (const auto* run = runs.find("BM_Version/real_time"))
        printRow("Floor: `meterly --version`, the same binary started",
                 formatNumber(millisecondsPerIteration(*run), 1) + " ms", "-", std::nullopt);
    return 0;
}
