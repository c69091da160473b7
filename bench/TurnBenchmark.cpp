// Reading again after a Codex turn, measured on `meterly` as a whole process with 4 accounts
// whose folders hold four months of session date folders, all watched. As in the footprint run,
// it has an X server (xvfb-run) and a tray on a private session bus (dbus-run-session), so the
// panel stays closed and the idle figures compare with that run's:
// - the time from a turn's last write to the dashboard stored with that account read again, over
//   20 turns of a writer process that appends to a rollout file as the CLI does;
// - the reads, CPU time and wake-ups in 60 idle seconds, between two periodic refreshes;
// - with the real Codex CLI (the last one METERLY_REAL_CODEX names), the reads in 150 idle seconds
//   at a 1-minute interval: the files its own reads write in the account folder must not count as
//   a turn, or every read would bring another.

#include "BenchTable.h"
#include "FakeAccounts.h"
#include "FakeScenario.h"
#include "FakeTrayWatcher.h"
#include "MeterlyProcess.h"
#include "ProcessFigures.h"
#include "TempConfigHome.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

constexpr int kAccounts = 4;
constexpr int kTurns = 20;
constexpr int kHistoryDays = 120;
constexpr auto kIdle = 60s;

QString accountFolder(const QString& home, int index)
{
    return home + QStringLiteral("/account-%1").arg(index);
}

// Date folders as the CLI leaves them after kHistoryDays days of use, the newest today.
void makeSessionHistory(const QString& folder)
{
    const QDate today = QDate::currentDate();
    for (int day = 0; day < kHistoryDays; ++day)
        QDir(folder).mkpath(QStringLiteral("sessions/") +
                            today.addDays(-day).toString(QStringLiteral("yyyy/MM/dd")));
}

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds guard)
{
    return QTest::qWaitFor(done, int(guard.count()));
}

double storedAt()
{
    const auto dashboard = SharedSnapshotStore::loadDashboard();
    return dashboard ? dashboard->updatedAt : 0;
}

// Account reads started so far, by account folder.
QList<QString> readFolders(const QString& recordPath)
{
    QList<QString> folders;
    for (const FakeRun& run : readFakeRecord(recordPath)) {
        if (run.paramsOf(QStringLiteral("account/rateLimits/read")))
            folders.append(run.codexHome.value_or(QString()));
    }
    return folders;
}

// A turn: five appends to today's rollout file over a second; returns when the last was written.
QDateTime writeTurn(const QString& folder)
{
    const QString file = folder + QStringLiteral("/sessions/") +
                         QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")) +
                         QStringLiteral("/rollout-bench.jsonl");
    QProcess writer;
    writer.start(QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("for i in 1 2 3 4 5; do echo '{\"type\":\"event_msg\"}' >> "
                                 "'%1'; sleep 0.2; done")
                      .arg(file)});
    writer.waitForFinished(10000);
    return QFileInfo(file).lastModified();
}

void measureIdle(const MeterlyProcess& meterly, const QString& recordPath)
{
    // Let the start settle: the tray icon's own D-Bus conversation.
    QTest::qWait(5000);
    const qsizetype readsBefore = readFolders(recordPath).size();
    const auto [cpuMs, wakeUps] = idleCost(meterly.pid(), kIdle);
    const qsizetype reads = readFolders(recordPath).size() - readsBefore;

    printRow("Reads in 60 idle s, 4 watched accounts (the periodic refresh comes every 5 min)",
             std::to_string(reads), "0", reads == 0);
    printRow("CPU time in 60 idle s, panel closed, 4 watched accounts with 120 date folders each",
             formatNumber(cpuMs, 0) + " ms (in 10 ms ticks; " + formatNumber(cpuMs * 60, 0) +
                 " ms per idle hour)",
             "< 50 ms, as unwatched", cpuMs < 50);
    printRow("Wake-ups of any of its threads in those 60 s", std::to_string(wakeUps), "0",
             wakeUps == 0);
}

void measureTurns(const QString& home, const QString& recordPath)
{
    QList<double> latencies;
    int otherReads = 0;
    for (int turn = 0; turn < kTurns; ++turn) {
        const QString folder = QFileInfo(accountFolder(home, turn % kAccounts)).canonicalFilePath();
        const double before = storedAt();
        const qsizetype readsBefore = readFolders(recordPath).size();
        const QDateTime lastWrite = writeTurn(folder);
        if (!waitFor([&] { return storedAt() != before; }, 60s)) {
            printRow("Time from a turn's last write to the stored dashboard",
                     "no read after turn " + std::to_string(turn), "<= 10 s", false);
            return;
        }
        const QDateTime stored = QDateTime::currentDateTime();
        latencies.append(double(lastWrite.msecsTo(stored)) / 1000);
        const QList<QString> reads = readFolders(recordPath).mid(readsBefore);
        otherReads += int(std::count_if(reads.cbegin(), reads.cend(),
                                        [&](const QString& read) { return read != folder; }));
        std::fprintf(stderr, "turn %d: stored %.2f s after its last write\n", turn,
                     latencies.constLast());
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = (latencies[kTurns / 2 - 1] + latencies[kTurns / 2]) / 2;
    const double worst = latencies.constLast();
    printRow("Time from a turn's last write to the stored dashboard, median of 20 turns",
             formatNumber(median, 2) + " s", "<= 10 s", median <= 10);
    printRow("Time from a turn's last write to the stored dashboard, worst of 20 turns",
             formatNumber(worst, 2) + " s", "<= 10 s", worst <= 10);
    printRow("Reads of other accounts during those turns", std::to_string(otherReads), "0",
             otherReads == 0);
}

void measureRealCliIdle()
{
    const char* figure = "Account reads in 150 idle s at a 1-minute interval, 1 watched account "
                         "read by the real Codex CLI (signed out)";
    const QStringList clis =
        qEnvironmentVariable("METERLY_REAL_CODEX").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (clis.isEmpty()) {
        printRow(figure, "not measured: METERLY_REAL_CODEX names no CLI", "3", std::nullopt);
        return;
    }
    TempConfigHome home;
    const QString folder = home.home() + QStringLiteral("/account");
    makeSessionHistory(folder);
    // Counts every start of the CLI, then is the CLI.
    const QString starts = home.home() + QStringLiteral("/starts.log");
    const QString wrapper = home.home() + QStringLiteral("/codex");
    QFile script(wrapper);
    if (!script.open(QIODevice::WriteOnly) ||
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\nexec '%2' \"$@\"\n")
                         .arg(starts, clis.constLast())
                         .toUtf8()) < 0) {
        printRow(figure, "not measured: cannot write the wrapper", "3", false);
        return;
    }
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!AppSettings::saveExecutablePath(wrapper) ||
        !AppSettings::saveProfiles(
            {{QStringLiteral("00000000-0000-4000-8000-000000000001"), "Real", folder}}) ||
        !AppSettings::saveRefreshIntervalMinutes(1)) {
        printRow(figure, "not measured: cannot store the settings", "3", false);
        return;
    }
    const auto startsSoFar = [&] {
        QFile log(starts);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    const MeterlyProcess meterly(QStringLiteral(METERLY_EXECUTABLE), QStringLiteral("xcb"));
    QTest::qWait(150 * 1000);
    // Each account read starts the CLI twice: the account and limits, and the usage.
    const qsizetype reads = startsSoFar() / 2;
    printRow(figure, std::to_string(reads) + " (the first, then one per minute)", "3", reads == 3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TempConfigHome home;
    if (!storeFakeAccounts(home.home(), kAccounts, 0ms)) {
        std::fputs("meterly-bench-turns: cannot store the accounts\n", stderr);
        return 1;
    }
    for (int i = 0; i < kAccounts; ++i)
        makeSessionHistory(accountFolder(home.home(), i));
    QTemporaryDir recordFolder;
    const QString recordPath = recordFolder.filePath(QStringLiteral("record.jsonl"));

    if (qEnvironmentVariableIsEmpty("DISPLAY") || !QDBusConnection::sessionBus().isConnected()) {
        std::fputs("meterly-bench-turns: run under dbus-run-session and xvfb-run\n", stderr);
        return 1;
    }
    QObject watcherObject;
    if (!FakeTrayWatcher::registerOn(&watcherObject)) {
        std::fputs("meterly-bench-turns: cannot register the tray watcher\n", stderr);
        return 1;
    }
    const auto* tray = watcherObject.findChild<FakeTrayWatcher*>();
    {
        QProcessEnvironment record;
        record.insert(QStringLiteral("METERLY_FAKE_RECORD"), recordPath);
        const MeterlyProcess meterly(QStringLiteral(METERLY_EXECUTABLE), QStringLiteral("xcb"),
                                     record);
        const bool refreshed = waitFor(
            [&] {
                const auto dashboard = SharedSnapshotStore::loadDashboard();
                return dashboard && dashboard->accounts.size() == kAccounts &&
                       readFolders(recordPath).size() == kAccounts &&
                       childrenOf(meterly.pid()).isEmpty() && !tray->items().isEmpty();
            },
            30s);
        if (!refreshed) {
            printRow("Time from a turn's last write to the stored dashboard",
                     "no first refresh, or no tray icon", "<= 10 s", false);
        } else {
            measureIdle(meterly, recordPath);
            measureTurns(home.home(), recordPath);
        }
    }
    measureRealCliIdle();
    return 0;
}
