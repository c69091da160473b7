#include "PickCommand.h"

#include "model/AppSettings.h"
#include "shared/AccountRoom.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <limits>

Expected<CodexAccountProfile, QString>
pickAccount(const std::optional<CodexDashboardSnapshot>& dashboard,
            const QList<CodexAccountProfile>& profiles, qint64 minLeftPercent)
{
    const CodexAccountProfile* best = nullptr;
    std::optional<AccountRoom> bestRoom;
    qint64 blocked = 0;
    qint64 read = 0;
    for (const CodexAccountProfile& profile : profiles) {
        const CodexAccountSnapshot* account = nullptr;
        if (dashboard) {
            for (const CodexAccountSnapshot& stored : dashboard->accounts) {
                if (stored.id == profile.id)
                    account = &stored;
            }
        }
        // Limits from a read that failed may be long gone by now.
        const auto room = account && !account->errorMessage ? accountRoom(*account)
                                                            : std::optional<AccountRoom>();
        if (!room)
            continue;
        ++read;
        if (room->blocked) {
            ++blocked;
            continue;
        }
        if (room->remainingPercent < minLeftPercent)
            continue;
        const auto resets = [](const AccountRoom& r) {
            return r.bindingWindow.resetsAt.value_or(std::numeric_limits<double>::infinity());
        };
        if (!bestRoom || room->remainingPercent > bestRoom->remainingPercent ||
            (room->remainingPercent == bestRoom->remainingPercent &&
             resets(*room) < resets(*bestRoom))) {
            best = &profile;
            bestRoom = room;
        }
    }
    if (best)
        return *best;
    if (read == 0)
        return unexpected(QStringLiteral("No account has limits stored from a successful read "
                                         "yet; run meterly refresh first."));
    if (blocked == read)
        return unexpected(QStringLiteral("Every account is blocked by its limits right now."));
    return unexpected(
        QStringLiteral("No account that may be used has at least %1% left.").arg(minLeftPercent));
}

QString codexHomeOf(const CodexAccountProfile& profile)
{
    if (const auto home = profile.expandedCodexHome())
        return *home;
    const QString fromEnvironment = qEnvironmentVariable("CODEX_HOME");
    return fromEnvironment.isEmpty() ? QDir::homePath() + QStringLiteral("/.codex")
                                     : fromEnvironment;
}

int runPick(const PickOptions& options)
{
    const auto picked = pickAccount(SharedSnapshotStore::loadDashboard(),
                                    AppSettings::loadProfiles(), options.minLeftPercent);
    if (!picked) {
        std::fprintf(stderr, "meterly pick: %s\n", qUtf8Printable(picked.error()));
        return 1;
    }
    std::printf("%s\n", qUtf8Printable(QDir::toNativeSeparators(codexHomeOf(*picked))));
    return 0;
}
