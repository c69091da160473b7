#pragma once
// Where the Codex CLI is looked for when the user has not named it, or named it wrongly.

#include <QString>
#include <QStringList>
#include <optional>

// Every place a Codex executable may be, in the order they are tried: the configured path (tilde
// expanded), ~/.local/bin, /opt/homebrew/bin, /usr/local/bin, every PATH entry, and the nvm node
// versions in reverse listing order. Duplicates stay.
QStringList codexExecutableCandidates(const std::optional<QString>& configuredPath);

// The first candidate that is an executable file; absent when none is.
std::optional<QString> findCodexExecutable(const std::optional<QString>& configuredPath);
