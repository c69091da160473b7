/*
 * Matches the stored accounts to the configured profiles by id, lets accountWithMostRoom choose
 * among the matches and prints the folder of the chosen profile. pickAccount works only on what it
 * is given, while runPick loads both inputs and turns the result into output and an exit code.
 */
#include "PickCommand.h"

#include "model/AppSettings.h"
#include "shared/AccountRoom.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>

#include <algorithm>
#include <cstdio>

Expected<CodexAccountProfile, QString>
pickAccount(const std::optional<CodexDashboardSnapshot>& dashboard,
            const QList<CodexAccountProfile>& profiles, qint64 minLeftPercent)
{
    // The stored accounts that are still configured, and their profiles.
    QList<CodexAccountSnapshot> accounts;
    // Filled in step with accounts, so the index accountWithMostRoom returns finds the matching
    // profile too. The pointers refer into profiles, which must stay unchanged until one is copied
    // out.
    QList<const CodexAccountProfile*> accountProfiles;
    for (const CodexAccountProfile& profile : profiles) {
        // Without a dashboard the inner list is empty, so nothing is appended and the read count
        // below is 0.
        for (const CodexAccountSnapshot& account :
             dashboard ? dashboard->accounts : QList<CodexAccountSnapshot>()) {
            if (account.id == profile.id) {
                accounts.append(account);
                accountProfiles.append(&profile);
            }
        }
    }
    if (const auto best = accountWithMostRoom(accounts, minLeftPercent))
        return *accountProfiles.at(*best);

    // From here on the choice has failed, and the two counts only select the message.
    const auto read = std::count_if(accounts.cbegin(), accounts.cend(), [](const auto& account) {
        return !account.errorMessage && accountRoom(account);
    });
    const auto blocked = std::count_if(accounts.cbegin(), accounts.cend(), [](const auto& account) {
        const auto room = accountRoom(account);
        return !account.errorMessage && room && room->blocked;
    });
    // Tested before the next comparison, because with nothing read both counts are 0 and would
    // compare equal.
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
    // Only the path goes to standard output, so a shell substitution receives nothing else.
    std::printf("%s\n", qUtf8Printable(QDir::toNativeSeparators(codexHomeOf(*picked))));
    return 0;
}
