#pragma once
// What starting a Codex executable runs. Most installs are npm's launcher, a Node script that only
// finds the native binary of its platform package and starts it; Node then stays beside the
// binary for the whole read. Starting that binary directly, with the environment the launcher
// would give it, halves the cost of every read.

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <optional>
#include <utility>

struct CodexLaunch {
    QString program;
    // The program is the native binary of the npm package the executable belongs to.
    bool fromNpmPackage = false;
    // What the launcher would set for the binary, and the folder it would put first on PATH.
    QList<std::pair<QString, QString>> variables = {};
    std::optional<QString> pathFolder = std::nullopt;
    // Why the npm launcher itself is run, when it is one and its binary could not be used.
    std::optional<QString> fallbackReason = std::nullopt;

    // The child's environment, given Meterly's own.
    QProcessEnvironment environmentFrom(QProcessEnvironment own) const;
};

// The launch for `executable` given Meterly's own `environment`: for the npm launcher of the
// layouts known (a JavaScript file of an "@openai/codex" package, symbolic links resolved), its
// native binary; for anything else, or anything unexpected about the launcher, the executable.
CodexLaunch codexLaunchFor(const QString& executable, const QProcessEnvironment& environment);
