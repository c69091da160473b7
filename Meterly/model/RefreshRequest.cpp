/*
 * Turns the model's shared refresh into a single answer for one caller. requestRefresh() creates a
 * PendingRefresh, which lets a refresh already under way end, starts its own, and at the next
 * refreshFinished builds a result per account from the model's dashboard, profiles and error text.
 * The two codec functions at the end carry such results as one line of JSON.
 */
#include "RefreshRequest.h"

#include "AccountRefreshOutcome.h"
#include "AppModel.h"
#include "shared/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

const QString kUnknownAccountMessage = QStringLiteral("No account has this id.");

// Gives one result per id, in the order of `ids`. An id that the dashboard lacks still gets a
// result, built from a blank snapshot that holds only the id.
QList<AccountReadResult> resultsOf(const AppModel& model, const QStringList& ids, double startedAt)
{
    const auto& dashboard = model.dashboard();
    // A dashboard dated before the start was not stored by this refresh: it failed as a whole.
    const bool stored = dashboard && dashboard->updatedAt >= startedAt;
    QList<AccountReadResult> results;
    for (const QString& id : ids) {
        CodexAccountSnapshot account;
        account.id = id;
        if (dashboard) {
            const auto found =
                std::find_if(dashboard->accounts.cbegin(), dashboard->accounts.cend(),
                             [&](const CodexAccountSnapshot& a) { return a.id == id; });
            if (found != dashboard->accounts.cend())
                account = *found;
        }
        const auto& profiles = model.profiles();
        const auto profile = std::find_if(profiles.cbegin(), profiles.cend(),
                                          [&](const CodexAccountProfile& p) { return p.id == id; });
        // A blank snapshot has no name, so the profile's is borrowed before displayName() is
        // asked.
        if (account.name.isEmpty() && profile != profiles.cend())
            account.name = profile->name;

        std::optional<QString> error = account.errorMessage;
        // The order matters: an id without a profile is reported as unknown whatever the
        // dashboard's age. After that, a dashboard that is too old replaces the error kept in its
        // snapshot: with startedAt 100 and updatedAt 90, the model's own message is used, or the
        // general one if it has none.
        if (profile == profiles.cend())
            error = kUnknownAccountMessage;
        else if (!stored)
            error = model.errorMessage().value_or(kRefreshDidNotCompleteMessage);
        results.append({id, account.displayName(), error});
    }
    return results;
}

// One request in progress. It is a child of the model, so it goes when the model goes, and
// otherwise deletes itself through finish().
class PendingRefresh : public QObject {
public:
    PendingRefresh(AppModel& model, std::optional<QString> profileId, RefreshDone done,
                   const Clock& clock)
        : QObject(&model)
        , m_model(model)
        , m_profileId(std::move(profileId))
        , m_done(std::move(done))
        , m_clock(clock)
    {
    }

    void startWhenIdle()
    {
        // Runs again when the current refresh ends and checks anew, as another may have begun by
        // then. The single-shot connection keeps one wait from triggering twice.
        if (m_model.isRefreshing()) {
            connect(&m_model, &AppModel::refreshFinished, this, &PendingRefresh::startWhenIdle,
                    Qt::SingleShotConnection);
            return;
        }
        QStringList ids;
        if (m_profileId) {
            ids.append(*m_profileId);
        } else {
            for (const CodexAccountProfile& profile : m_model.profiles())
                ids.append(profile.id);
        }
        // Taken before the refresh starts, because resultsOf() accepts only a dashboard dated at
        // or after this moment.
        const double startedAt = m_clock.now();
        // A refresh that cannot start ends before the call returns.
        connect(
            &m_model, &AppModel::refreshFinished, this,
            [this, ids, startedAt] { finish(resultsOf(m_model, ids, startedAt)); },
            Qt::SingleShotConnection);
        if (m_profileId)
            m_model.refreshAccount(*m_profileId);
        else
            m_model.refresh();
        // An unknown account starts nothing.
        if (!m_finished && !m_model.isRefreshing())
            finish(resultsOf(m_model, ids, startedAt));
    }

private:
    void finish(const QList<AccountReadResult>& results)
    {
        m_finished = true;
        // Deferred, because finish() can run inside startWhenIdle(), which still reads m_finished
        // afterwards.
        deleteLater();
        m_done(results);
    }

    AppModel& m_model;
    std::optional<QString> m_profileId;
    RefreshDone m_done;
    const Clock& m_clock;
    // Tells startWhenIdle() that the signal has already delivered the results during the call, so
    // that they are not reported a second time.
    bool m_finished = false;
};

} // namespace

void requestRefresh(AppModel& model, std::optional<QString> profileId, RefreshDone done,
                    const Clock& clock)
{
    (new PendingRefresh(model, std::move(profileId), std::move(done), clock))->startWhenIdle();
}

QByteArray encodeReadResults(const QList<AccountReadResult>& results)
{
    QJsonArray accounts;
    for (const AccountReadResult& result : results) {
        accounts.append(QJsonObject{
            {"id", result.id},
            {"name", result.name},
            {"error", result.error ? QJsonValue(*result.error) : QJsonValue(QJsonValue::Null)},
        });
    }
    // Compact JSON has no line breaks of its own, so the added newline marks the end of the
    // message.
    return QJsonDocument(QJsonObject{{"accounts", accounts}}).toJson(QJsonDocument::Compact) + '\n';
}

// Reads back what encodeReadResults() writes: `id` and `name` must be present, while `error` is
// optional.
Expected<QList<AccountReadResult>, QString> decodeReadResults(const QByteArray& line)
{
    return json::decodeJson([&] {
        const QJsonObject document = json::parseObject(line);
        return json::objectList<AccountReadResult>(
            json::requiredArray(document, QLatin1String("accounts")), QLatin1String("accounts"),
            [](const QJsonObject& account) {
                return AccountReadResult{
                    json::requiredString(account, QLatin1String("id")),
                    json::requiredString(account, QLatin1String("name")),
                    json::optionalString(account, QLatin1String("error")),
                };
            });
    });
}
