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

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

class ResetCreditAction : public QWidget {
    Q_OBJECT
public:
    ResetCreditAction(const QString& accountName, const ResetCreditUse& use,
                      std::function<void()> useCredit, QWidget* parent = nullptr);

private:
    void askFirst(bool asking);

    std::function<void()> m_useCredit;
    QPushButton* m_use;
    QWidget* m_question;
    QLabel* m_message = nullptr;
};
