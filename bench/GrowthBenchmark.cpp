// No growth: 500 refreshes of 4 accounts against the fake app server. Resident memory after the
// 500th refresh stays within 2 MB of the figure after the 20th, and after every refresh all its
// children end and are reaped, none left running or as a zombie.

#include "BenchTable.h"
#include "FakeAccounts.h"
#include "ProcessFigures.h"
#include "TempConfigHome.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr int kAccounts = 4;
constexpr int kSettled = 20;
constexpr int kRefreshes = 500;
constexpr auto kChildGuard = 5s;

bool refresh(AppModel& model)
{
    QEventLoop loop;
    QObject::connect(&model, &AppModel::refreshFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60s, &loop, &QEventLoop::quit);
    model.refresh();
    loop.exec();
    return !model.isRefreshing() && model.dashboard() &&
           std::all_of(model.dashboard()->accounts.cbegin(), model.dashboard()->accounts.cend(),
                       [](const CodexAccountSnapshot& account) { return !account.errorMessage; });
}

// How long the children took to end and be reaped, or absent when some were still there after
// the guard time.
std::optional<qint64> millisecondsUntilChildrenGone()
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!childrenOf(getpid()).isEmpty()) {
        if (elapsed.elapsed() > std::chrono::milliseconds(kChildGuard).count())
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return elapsed.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TempConfigHome home;
    if (!storeFakeAccounts(home.home(), kAccounts, 0ms)) {
        std::fputs("meterly-bench-growth: cannot store the accounts\n", stderr);
        return 1;
    }
    AppModel model;

    qint64 settledKiB = 0;
    qint64 slowestReapMs = 0;
    int leftBehind = 0;
    int failedRefreshes = 0;
    for (int i = 1; i <= kRefreshes; ++i) {
        if (!refresh(model))
            ++failedRefreshes;
        if (const auto reaped = millisecondsUntilChildrenGone())
            slowestReapMs = std::max(slowestReapMs, *reaped);
        else
            ++leftBehind;
        if (i == kSettled)
            settledKiB = residentKiB(getpid());
        if (i % 100 == 0)
            std::fprintf(stderr, "%d refreshes, %lld KiB resident\n", i,
                         static_cast<long long>(residentKiB(getpid())));
    }
    const qint64 finalKiB = residentKiB(getpid());
    const double growthMiB = double(finalKiB - settledKiB) / 1024.0;

    printRow("Resident memory growth from refresh 20 to 500 (4 accounts)",
             formatNumber(growthMiB, 2) + " MiB (" + formatNumber(double(settledKiB) / 1024, 1) +
                 " -> " + formatNumber(double(finalKiB) / 1024, 1) + " MiB)",
             "<= 2 MiB", growthMiB <= 2.0);
    printRow("Refreshes after which a child or zombie was left (5 s guard)",
             std::to_string(leftBehind) + " of " + std::to_string(kRefreshes) +
                 ", slowest reaping " + std::to_string(slowestReapMs) + " ms",
             "0", leftBehind == 0);
    printRow("Refreshes that failed to read an account", std::to_string(failedRefreshes), "0",
             failedRefreshes == 0);
    return 0;
}
