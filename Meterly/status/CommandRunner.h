#pragma once
// What `meterly` answers on a QCoreApplication, without a display: any command line with an
// argument. `status` and `pick` never reach a running Meterly and take no lock, so a status bar
// cannot block or wake the app; `refresh` asks the running one to read, or reads by itself.

#include <QStringList>

// `arguments` as QCoreApplication::arguments() gives them. Returns the exit code: 2 for a command
// line that is not understood, after the usage on standard error.
int runCommandLine(const QStringList& arguments);
