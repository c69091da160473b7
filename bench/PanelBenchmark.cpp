// Panel: building and showing the panel (MenuPanelView, offscreen) for 20 and for 200 accounts
// with limits, a reset credit and two weeks of usage, from the dashboard the model loaded.

#include "AppModel.h"
#include "BenchDashboards.h"
#include "BenchTable.h"
#include "MenuPanelView.h"
#include "SharedSnapshotStore.h"
#include "TempConfigHome.h"

#include <QApplication>
#include <QElapsedTimer>

namespace {

void BM_Panel(benchmark::State& state)
{
    TempConfigHome home;
    const int accounts = int(state.range(0));
    if (!SharedSnapshotStore::saveDashboard(benchDashboard(accounts, 14, Clock::system().now()))) {
        state.SkipWithError("the dashboard could not be stored");
        return;
    }
    AppModel model;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        auto panel = std::make_unique<MenuPanelView>(model);
        panel->show();
        // Lays out, exposes and paints the window.
        QApplication::processEvents();
        panel->repaint();
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
        panel.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Panel)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CollectedRuns runs;
    if (!runBenchmarks(argc, argv, runs))
        return 1;
    const struct {
        int accounts;
        double targetMs;
    } rows[] = {{20, 30}, {200, 120}};
    for (const auto& row : rows) {
        const auto* run = runs.find("BM_Panel/" + std::to_string(row.accounts) + "/manual_time");
        if (!run)
            continue;
        const double ms = millisecondsPerIteration(*run);
        printRow("Building and showing the panel, " + std::to_string(row.accounts) + " accounts",
                 formatNumber(ms, 1) + " ms", "< " + formatNumber(row.targetMs, 0) + " ms",
                 ms < row.targetMs);
    }
    return 0;
}
