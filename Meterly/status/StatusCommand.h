#pragma once
// What `meterly` answers without a display, on a QCoreApplication and before any window:
// `--help`, `--version` and `meterly status`. These never reach a running Meterly and take no
// lock, so a status bar cannot block or wake the app.

#include <QStringList>

// Whether the command line asks for one of them.
bool isCommandLineOnly(int argc, char** argv);

// Runs it; `arguments` as QCoreApplication::arguments() gives them. Returns the exit code.
int runCommandLine(const QStringList& arguments);
