#pragma once
// One refresh's reads: every profile at once, each an AccountRead. Hands back the outcomes by
// profile id when the last one has ended.

#include "AccountRefreshOutcome.h"
#include "ReadTimeouts.h"
#include "client/CodexAppServerClient.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <functional>

class RefreshRun : public QObject {
public:
    using Done = std::function<void(QHash<QString, AccountRefreshOutcome>)>;

    // `done` is called once, later, unless this object is destroyed first; destroying it stops
    // the reads still running. The accounts in `detailsLeftOut` are read without the reset
    // credits' details.
    RefreshRun(const CodexAppServerClient& client, const ReadTimeouts& timeouts,
               const QList<CodexAccountProfile>& profiles,
               const QHash<QString, CodexAccountSnapshot>& previousById,
               const QSet<QString>& detailsLeftOut, Done done, QObject* parent = nullptr);

private:
    void onOutcome(AccountRefreshOutcome outcome);
    void finish();

    Done m_done;
    qsizetype m_pending = 0;
    QHash<QString, AccountRefreshOutcome> m_outcomes;
};
