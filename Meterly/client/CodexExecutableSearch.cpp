#include "CodexExecutableSearch.h"

#include "shared/DashboardSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QStringList codexExecutableCandidates(const std::optional<QString>& configuredPath)
{
    const QString home = QDir::homePath();
    QStringList candidates;
    if (configuredPath && !configuredPath->isEmpty())
        candidates.append(expandTilde(*configuredPath));
    candidates.append(home + QStringLiteral("/.local/bin/codex"));
    candidates.append(QStringLiteral("/opt/homebrew/bin/codex"));
    candidates.append(QStringLiteral("/usr/local/bin/codex"));

    const QStringList pathEntries =
        qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : pathEntries)
        candidates.append(entry + QStringLiteral("/codex"));

    // Version folders in reverse listing order, neither sorted nor parsed as versions.
    const QString nvmVersions = home + QStringLiteral("/.nvm/versions/node");
    QStringList versions =
        QDir(nvmVersions)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Unsorted);
    std::reverse(versions.begin(), versions.end());
    for (const QString& version : versions)
        candidates.append(nvmVersions + QLatin1Char('/') + version + QStringLiteral("/bin/codex"));
    return candidates;
}

std::optional<QString> findCodexExecutable(const std::optional<QString>& configuredPath)
{
    const QStringList candidates = codexExecutableCandidates(configuredPath);
    const auto found =
        std::find_if(candidates.cbegin(), candidates.cend(), [](const QString& path) {
            const QFileInfo info(path);
            return info.isFile() && info.isExecutable();
        });
    if (found == candidates.cend())
        return std::nullopt;
    // A relative PATH entry or setting names a different file once the working folder changes.
    // Joined as text: cleaning ".." away would be wrong after a symbolic link.
    if (QFileInfo(*found).isRelative())
        return QDir::currentPath() + QLatin1Char('/') + *found;
    return *found;
}
