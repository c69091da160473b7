#pragma once
// `meterly refresh`: reads now and returns when the result is stored. A running Meterly is asked
// to read, so that there is never a second reader; without one, a model of its own reads with
// the same client, needing neither a display nor a session bus.

#include "CommandLine.h"
#include "model/RefreshRequest.h"
#include "shared/Expected.h"

#include <QList>
#include <QString>

#include <optional>

// Why nothing could be read, for the user.
struct RefreshRefused {
    QString message;
    // The account asked for is not configured: a command line that is not understood.
    bool unknownAccount = false;
};

// The accounts read. `account` is an id or a name; absent reads every account.
Expected<QList<AccountReadResult>, RefreshRefused>
refreshAccounts(const std::optional<QString>& account);

// Prints one line per account read. Returns 0 when each was read, 1 when any failed, 2 for an
// unknown account.
int runRefresh(const RefreshOptions& options);
