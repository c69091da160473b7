// Footprint of `meterly` itself with 4 accounts, measured from outside as whole-process figures
// (/proc/<pid>/status, /proc/<pid>/task/*/schedstat):
// - resident memory after its first refresh, run offscreen;
// - CPU time and wake-ups in 60 idle seconds with the panel closed. Offscreen there is no tray,
//   so the app would show its panel as a window; this run uses an X server (xvfb-run) and a
//   StatusNotifierWatcher on a private session bus (dbus-run-session), so the tray icon is there.

#include "BenchTable.h"
#include "FakeAccounts.h"
#include "FakeTrayWatcher.h"
#include "MeterlyProcess.h"
#include "ProcessFigures.h"
#include "TempConfigHome.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr int kAccounts = 4;
constexpr auto kIdle = 60s;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard)
{
    return QTest::qWaitFor(done, int(guard.count()));
}

// The first refresh of the app at `pid` has stored every account, and its app servers have gone.
bool waitForFirstRefresh(pid_t pid)
{
    return waitFor(
        [pid] {
            const auto dashboard = SharedSnapshotStore::loadDashboard();
            return dashboard && dashboard->accounts.size() == kAccounts &&
                   std::all_of(
                       dashboard->accounts.cbegin(), dashboard->accounts.cend(),
                       [](const CodexAccountSnapshot& a) { return a.limits.has_value(); }) &&
                   childrenOf(pid).isEmpty();
        },
        30s);
}

void measureResidentMemory()
{
    const MeterlyProcess meterly(QStringLiteral(METERLY_EXECUTABLE), QStringLiteral("offscreen"));
    if (!waitForFirstRefresh(meterly.pid())) {
        printRow("Resident memory after the first refresh, 4 accounts", "no refresh", "<= 60 MiB",
                 false);
        return;
    }
    const double residentMiB = double(residentKiB(meterly.pid())) / 1024;
    printRow("Resident memory after the first refresh, 4 accounts (offscreen)",
             formatNumber(residentMiB, 1) + " MiB (peak " +
                 formatNumber(double(peakResidentKiB(meterly.pid())) / 1024, 1) + ")",
             "<= 60 MiB", residentMiB <= 60);
}

void measureIdle()
{
    const char* figure = "CPU time in 60 idle s, panel closed, 4 accounts";
    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QDBusConnection::sessionBus().isConnected()) {
        printRow(figure, "not measured: run under dbus-run-session and xvfb-run", "< 50 ms", false);
        return;
    }
    QObject watcherObject;
    if (!FakeTrayWatcher::registerOn(&watcherObject)) {
        printRow(figure, "not measured: the tray watcher could not be registered", "< 50 ms",
                 false);
        return;
    }
    const auto* watcher = watcherObject.findChild<FakeTrayWatcher*>();
    const MeterlyProcess meterly(QStringLiteral(METERLY_EXECUTABLE), QStringLiteral("xcb"));
    if (!waitForFirstRefresh(meterly.pid()) ||
        !waitFor([&] { return !watcher->items().isEmpty(); }, 10s)) {
        printRow(figure, "not measured: no refresh, or no tray icon", "< 50 ms", false);
        return;
    }
    // Let the start settle: the tray icon's own D-Bus conversation.
    QTest::qWait(5000);
    const auto [cpuMs, wakeUps] = idleCost(meterly.pid(), kIdle);
    printRow(figure, formatNumber(cpuMs, 0) + " ms (in 10 ms ticks)", "< 50 ms", cpuMs < 50);
    printRow("Wake-ups of any of its threads in those 60 s", std::to_string(wakeUps), "0",
             wakeUps == 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TempConfigHome home;
    if (!storeFakeAccounts(home.home(), kAccounts, 0ms)) {
        std::fputs("meterly-bench-footprint: cannot store the accounts\n", stderr);
        return 1;
    }
    measureResidentMemory();
    measureIdle();
    return 0;
}
