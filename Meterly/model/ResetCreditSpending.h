#pragma once
// Spending one reset credit per account at a time. An attempt that failed is retried with the
// same idempotency key, so the server never spends two credits for it.

#include "ResetCreditUse.h"
#include "shared/DashboardSnapshot.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class ResetCreditSpending {
public:
    static inline const QString kUsedMessage = QStringLiteral("Reset credit used.");
    static inline const QString kNothingToResetMessage =
        QStringLiteral("Nothing to reset: no limit window of this account can be reset now.");
    static inline const QString kNoCreditMessage =
        QStringLiteral("This account has no reset credits left.");

    // How the attempt ended as the card shows it, and whether a credit was spent (the account's
    // limits have changed).
    using Done = std::function<void(ResetCreditUse use, bool spent)>;

    // Asks the server of `profile` to spend `creditId` (absent: the server chooses); a retry of a
    // failed attempt spends what that attempt asked for. `done` is called on `context`'s thread
    // unless `context` is destroyed first.
    void spend(const QString& executable, const CodexAccountProfile& profile,
               std::optional<QString> creditId, std::chrono::milliseconds timeout, QObject* context,
               Done done);

private:
    struct Attempt {
        QString idempotencyKey;
        std::optional<QString> creditId;
    };
    // Attempts without an outcome yet, by account.
    QHash<QString, Attempt> m_unfinished;
};
