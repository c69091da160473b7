#pragma once
// Where the running Meterly of this user and settings folder can be reached: its lock file and
// its local socket, both in $XDG_RUNTIME_DIR, named after the settings folder so that a test's
// own XDG_CONFIG_HOME gets an instance of its own. And the plain client side of that socket, for
// command lines that must not load more than QtCore.

#include "shared/Expected.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace InstanceSocket {

QString lockPath();
QString socketPath();

// Why the runtime folder cannot hold them, for the user; absent when it can.
std::optional<QString> runtimeFolderProblem();

// A request to read now, for one profile or (absent) every account.
struct RefreshAsk {
    std::optional<QString> profileId;
};
QByteArray refreshRequestLine(const RefreshAsk& ask);
// Absent for a line that is no such request.
std::optional<RefreshAsk> parseRefreshRequest(const QByteArray& line);

enum class ExchangeError {
    // Nobody listens: no instance runs, or one crashed and left its socket behind.
    NotRunning,
    // It took the request but closed or timed out before answering.
    NoAnswer,
};

// Sends one request line to the running instance and returns everything it writes back until it
// closes the connection.
Expected<QByteArray, ExchangeError> exchange(const QByteArray& request,
                                             std::chrono::milliseconds answerWait);

} // namespace InstanceSocket
