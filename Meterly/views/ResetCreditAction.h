#pragma once
// "Use Reset Credit…" on an account card. Nothing is spent without a confirmation: the button
// turns into the question with "Use Reset Credit" and "Cancel" in place (a dialog would close the
// panel's popup). While the model spends the credit the button is disabled; the outcome's text
// follows below, amber for a failure, and a screen reader speaks it once. Asking again hides the
// last outcome.
//
// Children: "useResetCreditButton", "resetCreditQuestion", "confirmResetCreditButton" (filled),
// "cancelResetCreditButton", "resetCreditMessage", and "spokenNotice" while an outcome is new.

#include "model/ResetCreditUse.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>

// The outcome a reader last heard for each account. The cards are rebuilt with every change of
// the model, the outcome with them; kept by what outlives the cards, so that each outcome is
// spoken once, not at each rebuild.
class HeardOutcomes {
public:
    // True the first time `outcome` is shown for the account since its last use.
    bool isNew(const QString& accountId, const QString& outcome);
    // A new use: its outcome is new even in the same words.
    void forget(const QString& accountId) { m_heard.remove(accountId); }

private:
    QHash<QString, QString> m_heard;
};

class QLabel;
class QPushButton;

class ResetCreditAction : public QWidget {
    Q_OBJECT
public:
    // `heard` outlives the action; null speaks every outcome shown.
    ResetCreditAction(const QString& accountId, const QString& accountName,
                      const ResetCreditUse& use, std::function<void()> useCredit,
                      HeardOutcomes* heard, QWidget* parent = nullptr);

private:
    void askFirst(bool asking);

    std::function<void()> m_useCredit;
    QPushButton* m_use;
    QWidget* m_question;
    QLabel* m_message = nullptr;
};
