/*
 * Has accounts read by the running Meterly over its socket, or by a model in this process when the
 * exchange fails in another way than by a missing answer. refreshAccounts first turns the name
 * asked for into a profile id, so an unknown name is refused before the socket is used. runRefresh
 * prints the outcome and derives the exit code from it.
 */
#include "RefreshCommand.h"

#include "model/AccountRefreshOutcome.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "platform/InstanceSocket.h"
#include "shared/SharedSnapshotStore.h"

#include <QEventLoop>

#include <chrono>
#include <cstdio>

namespace {

// The running Meterly may first finish a refresh of its own, then reads every account.
constexpr std::chrono::minutes kAnswerWait{5};

// The profile an id or a name means: an id for sure, else the name the user sees and types.
std::optional<QString> profileIdFor(const QString& account)
{
    // The ids of all profiles are compared before the first name. If one profile has the id "b"
    // and an earlier one is named "b", asking for "b" means the one with the id.
    const QList<CodexAccountProfile> profiles = AppSettings::loadProfiles();
    for (const CodexAccountProfile& profile : profiles) {
        if (profile.id == account)
            return profile.id;
    }
    // Only the profiles are walked, so an account that is stored but no longer configured is not
    // found. Names compare without regard to case, and the first match in profile order wins.
    const auto stored = accountsById(SharedSnapshotStore::loadDashboard());
    for (const CodexAccountProfile& profile : profiles) {
        // The stored account's name falls back to its e-mail, as it is shown.
        const auto shown = stored.constFind(profile.id);
        if (profile.name.compare(account, Qt::CaseInsensitive) == 0 ||
            (shown != stored.cend() &&
             shown->displayName().compare(account, Qt::CaseInsensitive) == 0))
            return profile.id;
    }
    return std::nullopt;
}

QList<AccountReadResult> readHere(const std::optional<QString>& profileId)
{
    // The callback writes to these locals by reference, so the function must not return before it
    // has run.
    AppModel model;
    QList<AccountReadResult> results;
    QEventLoop loop;
    bool done = false;
    requestRefresh(model, profileId, [&](const QList<AccountReadResult>& read) {
        results = read;
        done = true;
        loop.quit();
    });
    // The callback may run before requestRefresh returns. Its quit would then reach a loop that
    // has not started, and starting the loop afterwards would wait with nothing left to end it.
    if (!done)
        loop.exec();
    return results;
}

} // namespace

Expected<QList<AccountReadResult>, RefreshRefused>
refreshAccounts(const std::optional<QString>& account)
{
    // Stays empty when no account was asked for, which requests them all.
    std::optional<QString> profileId;
    if (account) {
        profileId = profileIdFor(*account);
        if (!profileId)
            return unexpected(RefreshRefused{
                QStringLiteral("meterly refresh: no account is named \"%1\".").arg(*account),
                true});
    }
    const auto answer = InstanceSocket::exchange(
        InstanceSocket::refreshRequestLine({profileId}),
        std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerWait));
    if (answer) {
        auto results = decodeReadResults(*answer);
        if (!results)
            return unexpected(RefreshRefused{QStringLiteral(
                "meterly refresh: the running Meterly answered with something else than the "
                "accounts it read.")});
        return std::move(results).value();
    }
    // A Meterly that was reached but stayed silent may still be reading, so reading here as well
    // could make a second reader. Other exchange errors go on to the local read.
    if (answer.error() == InstanceSocket::ExchangeError::NoAnswer)
        return unexpected(
            RefreshRefused{QStringLiteral("meterly refresh: the running Meterly did not answer.")});
    return readHere(profileId);
}

int runRefresh(const RefreshOptions& options)
{
    const auto results = refreshAccounts(options.account);
    if (!results) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(results.error().message));
        return results.error().unknownAccount ? 2 : 1;
    }
    // One failed account makes the exit code 1 even when the others were updated. An empty list
    // prints nothing and returns 0.
    bool allRead = true;
    for (const AccountReadResult& result : *results) {
        if (result.error) {
            allRead = false;
            std::printf("%s: failed: %s\n", qUtf8Printable(result.name),
                        qUtf8Printable(*result.error));
        } else {
            std::printf("%s: updated\n", qUtf8Printable(result.name));
        }
    }
    return allRead ? 0 : 1;
}
