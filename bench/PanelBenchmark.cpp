// Panel: building and showing the panel (MenuPanelView, offscreen) for 20 and 200 accounts with
// limits, a reset credit and two weeks of usage, from the dashboard the model loaded, and for one
// failing account with ordinary texts against the same with a 4 MB stored e-mail and 512 KB name,
// plan, window titles and error (as much as a settings file may hold); and
// the CPU time the open panel costs in 20 s while its "SYNCED" age ticks, for one account with
// one reset credit and for one with 300 (a tall card, whose shadow must not be blurred again on
// every repaint).

#include "BenchDashboards.h"
#include "BenchTable.h"
#include "TempConfigHome.h"
#include "model/AppModel.h"
#include "shared/SharedSnapshotStore.h"
#include "views/MenuPanelView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <sys/resource.h>

namespace {

void buildAndShowPanel(benchmark::State& state, const CodexDashboardSnapshot& dashboard)
{
    TempConfigHome home;
    if (!SharedSnapshotStore::saveDashboard(dashboard)) {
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
void BM_Panel(benchmark::State& state)
{
    buildAndShowPanel(state, benchDashboard(int(state.range(0)), 14, Clock::system().now()));
}
BENCHMARK(BM_Panel)->Arg(20)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

// One account whose last read failed, with ordinary texts (0) or with outside text as a hostile
// or broken store would carry it (1): no label may lay all of it out.
void BM_PanelFields(benchmark::State& state)
{
    CodexDashboardSnapshot dashboard = benchDashboard(1, 14, Clock::system().now());
    CodexAccountSnapshot& account = dashboard.accounts[0];
    const bool huge = state.range(0) == 1;
    const QString large(512 * 1024, QLatin1Char('w'));
    account.email = huge ? QString(4 * 1024 * 1024, QLatin1Char('e')) : "ada@example.com";
    account.name = huge ? large : "Work";
    account.errorMessage = huge ? large : "Codex app server: not signed in";
    account.limits->plan = huge ? large : "pro";
    for (CodexLimitWindow& window : account.limits->windows)
        window.title = huge ? large : window.title;
    buildAndShowPanel(state, dashboard);
}
BENCHMARK(BM_PanelFields)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// CPU time of this process while the open panel shows `credits` reset credits for 20 s.
double openPanelCpuMs(int credits)
{
    TempConfigHome home;
    const double now = Clock::system().now();
    CodexDashboardSnapshot dashboard = benchDashboard(1, 14, now);
    CodexLimitSnapshot& limits = *dashboard.accounts[0].limits;
    limits.resetCredits.clear();
    for (int i = 0; i < credits; ++i)
        limits.resetCredits.append(
            {QStringLiteral("credit-%1").arg(i), QStringLiteral("Reset"), now + 86400.0 * (i + 1)});
    if (!SharedSnapshotStore::saveDashboard(dashboard))
        return -1;
    AppModel model;
    MenuPanelView panel(model);
    panel.show();
    QApplication::processEvents();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 100);

    const auto cpu = [] {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    const double before = cpu();
    QEventLoop loop;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    return cpu() - before;
}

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
    const auto* normal = runs.find("BM_PanelFields/0/manual_time");
    const auto* huge = runs.find("BM_PanelFields/1/manual_time");
    if (normal && huge) {
        const double normalMs = millisecondsPerIteration(*normal);
        const double hugeMs = millisecondsPerIteration(*huge);
        printRow("Building and showing the panel, 1 failing account with a 4 MB e-mail and 512 KB "
                 "name, plan, titles and error",
                 formatNumber(hugeMs, 1) + " ms",
                 "<= 2 x the same with ordinary texts (" + formatNumber(normalMs, 1) + " ms)",
                 hugeMs <= 2 * normalMs);
    }
    const double small = openPanelCpuMs(1);
    const double tall = openPanelCpuMs(300);
    printRow("CPU in 20 s with the panel open, 1 account with 1 reset credit",
             formatNumber(small, 0) + " ms", "-", std::nullopt);
    printRow("CPU in 20 s with the panel open, 1 account with 300 reset credits",
             formatNumber(tall, 0) + " ms", "<= 1 credit's + 50 ms", tall <= small + 50);
    return 0;
}
