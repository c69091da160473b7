// meterly-fault-limited-writer LIMIT settings|store: saves a larger profile list (settings) or
// dashboard (store) than the tests seed, with the file-size limit at LIMIT bytes (0: none) and
// SIGXFSZ ignored, as a nearly full disk would fail the write. Exit 0 when the save reports
// success, 1 with its error on standard error when it reports failure.

#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

QList<CodexAccountProfile> manyProfiles()
{
    QList<CodexAccountProfile> profiles{CodexAccountProfile::builtInProfiles()};
    for (int i = 0; i < 60; ++i)
        profiles.append({QStringLiteral("NEW-%1").arg(i), QStringLiteral("New account %1").arg(i),
                         QStringLiteral("/home/someone/.codex-new-%1").arg(i)});
    return profiles;
}

CodexDashboardSnapshot largeDashboard()
{
    CodexDashboardSnapshot dashboard{2'000'000'000, {}};
    for (int i = 0; i < 60; ++i)
        dashboard.accounts.append(
            {QStringLiteral("NEW-%1").arg(i), QStringLiteral("New account %1").arg(i),
             QStringLiteral("new%1@example.com").arg(i), std::nullopt, std::nullopt, std::nullopt});
    return dashboard;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Meterly"));
    const QStringList arguments = QCoreApplication::arguments();
    bool counted = false;
    const qulonglong limit = arguments.value(1).toULongLong(&counted);
    const QString what = arguments.value(2);
    if (!counted || (what != QLatin1String("settings") && what != QLatin1String("store"))) {
        std::fputs("usage: meterly-fault-limited-writer LIMIT settings|store\n", stderr);
        return 2;
    }
    if (limit > 0) {
        const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
        ::signal(SIGXFSZ, SIG_IGN);
    }
    const auto saved = what == QLatin1String("settings")
                           ? AppSettings::saveProfiles(manyProfiles())
                           : SharedSnapshotStore::saveDashboard(largeDashboard());
    if (saved)
        return 0;
    std::fprintf(stderr, "%s\n", qUtf8Printable(saved.error()));
    return 1;
}
