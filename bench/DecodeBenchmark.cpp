// Decoding: reading a stored dashboard of 50 accounts with 365 usage buckets each, from its JSON
// and from the shared store's file, as the widget does for every timeline.

#include "BenchDashboards.h"
#include "BenchTable.h"
#include "TempConfigHome.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/SnapshotJson.h"

#include <QCoreApplication>

namespace {

// Times two ways of getting the same large dashboard back: decoding JSON held in memory, and
// loading it through the shared store. Each benchmark prepares its data before the timed loop and
// compares every result with the original. main runs both, then looks up each result by function
// name and prints a row for it.
constexpr int kAccounts = 50;
constexpr int kBuckets = 365;

CodexDashboardSnapshot largeDashboard()
{
    return benchDashboard(kAccounts, kBuckets, 800000000.5);
}

void BM_DecodeDashboard(benchmark::State& state)
{
    const CodexDashboardSnapshot dashboard = largeDashboard();
    // Encoded once, outside the loop, so that the cost of encoding stays out of the figure.
    const QByteArray json = encodeDashboard(dashboard).value();
    for (auto _ : state) {
        auto decoded = decodeDashboard(json);
        benchmark::DoNotOptimize(decoded);
        // The comparison is inside the timed loop, so its cost is part of the figure. A mismatch
        // marks the run as failed, and CollectedRuns then leaves it out.
        if (!decoded || !(decoded.value() == dashboard))
            state.SkipWithError("the dashboard did not read back equal");
    }
    // main reads this counter back under the same name for the row's label.
    state.counters["json_kib"] = double(json.size()) / 1024.0;
}
BENCHMARK(BM_DecodeDashboard)->Unit(benchmark::kMicrosecond);

void BM_LoadStoredDashboard(benchmark::State& state)
{
    TempConfigHome home;
    const CodexDashboardSnapshot dashboard = largeDashboard();
    // Saved once before timing; the loop only loads.
    if (!SharedSnapshotStore::saveDashboard(dashboard)) {
        state.SkipWithError("the dashboard could not be stored");
        return;
    }
    for (auto _ : state) {
        auto loaded = SharedSnapshotStore::loadDashboard();
        benchmark::DoNotOptimize(loaded);
        if (loaded != dashboard)
            state.SkipWithError("the stored dashboard did not load equal");
    }
}
BENCHMARK(BM_LoadStoredDashboard)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    CollectedRuns runs;
    if (!runBenchmarks(argc, argv, runs))
        return 1;
    // Null when a filter left the benchmark out or its run failed; the row is then omitted.
    if (const auto* run = runs.find("BM_DecodeDashboard"))
        printRow("Decoding a stored dashboard, 50 accounts x 365 buckets (" +
                     formatNumber(run->counters.at("json_kib"), 0) + " KiB JSON)",
                 formatNumber(millisecondsPerIteration(*run) * 1000, 0) + " us", "-", std::nullopt);
    if (const auto* run = runs.find("BM_LoadStoredDashboard"))
        printRow("Loading it from the shared store's file",
                 formatNumber(millisecondsPerIteration(*run) * 1000, 0) + " us", "-", std::nullopt);
    return 0;
}
