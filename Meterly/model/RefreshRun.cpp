/*
 * Starts an AccountRead for each profile in the constructor and gathers the outcomes by profile
 * id. Each outcome lowers a counter, and the one that brings it to zero hands the whole hash to
 * the callback.
 */
#include "RefreshRun.h"

#include "AccountRead.h"

#include <QTimer>

RefreshRun::RefreshRun(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
                       const QList<CodexAccountProfile>& profiles,
                       const QHash<QString, CodexAccountSnapshot>& previousById,
                       const QSet<QString>& detailsLeftOut, Done done, QObject* parent)
    : QObject(parent)
    , m_done(std::move(done))
    , m_pending(profiles.size())
{
    if (profiles.isEmpty()) {
        // Without profiles no outcome would ever arrive to call finish(). The zero timer leaves it
        // to the event loop, so the callback does not run before the constructor has returned.
        QTimer::singleShot(0, this, &RefreshRun::finish);
        return;
    }
    for (const CodexAccountProfile& profile : profiles) {
        const auto previous = previousById.constFind(profile.id);
        // Parented to this run, so the read is destroyed with it and its callback cannot outlive
        // `this`.
        new AccountRead(
            client, timeouts, profile,
            previous == previousById.cend() ? std::nullopt : std::optional(*previous),
            detailsLeftOut.contains(profile.id) ? ResetCreditDetails::LeftOut
                                                : ResetCreditDetails::Included,
            [this](AccountRefreshOutcome outcome) { onOutcome(std::move(outcome)); }, this);
    }
}

void RefreshRun::onOutcome(AccountRefreshOutcome outcome)
{
    m_outcomes.insert(outcome.profile.id, std::move(outcome));
    if (--m_pending == 0)
        finish();
}

void RefreshRun::finish()
{
    // The receiver may delete this object.
    const Done done = std::move(m_done);
    done(std::move(m_outcomes));
}
