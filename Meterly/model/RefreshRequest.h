#pragma once
// A request to read now, as `meterly refresh` makes it: once the model is idle, a refresh of every
// account or of one starts, and each account it read is reported when it has ended. A refresh
// that was already running may have read before the request, so it never counts.

#include "shared/Expected.h"
#include "shared/Instant.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class AppModel;

struct AccountReadResult {
    QString id;
    // The name the account is shown under.
    QString name;
    // Why it could not be read; absent when it was.
    std::optional<QString> error;

    bool operator==(const AccountReadResult&) const = default;
};

using RefreshDone = std::function<void(const QList<AccountReadResult>& results)>;

// `profileId` absent reads every account. `done` is called once, from the event loop or, when
// nothing can be read at all, before this returns.
void requestRefresh(AppModel& model, std::optional<QString> profileId, RefreshDone done,
                    const Clock& clock = Clock::system());

// The results as one line for the running instance's answer, and back.
QByteArray encodeReadResults(const QList<AccountReadResult>& results);
Expected<QList<AccountReadResult>, QString> decodeReadResults(const QByteArray& line);
