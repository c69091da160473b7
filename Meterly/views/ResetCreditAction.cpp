/*
 * Asks for confirmation in place before calling `useCredit`. The use button and the question swap
 * places through askFirst(), and only the confirm button reaches the callback. Running state and
 * outcome are read from `use` once, at construction, so showing a later state takes a new action;
 * HeardOutcomes carries what was already spoken from one to the next.
 */
#include "ResetCreditAction.h"

#include "CodexFilledButtonStyle.h"
#include "CodexTextButtonStyle.h"
#include "SpokenNotice.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asking also records: a second call with the same text returns false. Only the last outcome is
// kept per account, so the sequence A, B, A is new three times.
bool HeardOutcomes::isNew(const QString& accountId, const QString& outcome)
{
    const auto heard = m_heard.constFind(accountId);
    if (heard != m_heard.cend() && *heard == outcome)
        return false;
    m_heard.insert(accountId, outcome);
    return true;
}

ResetCreditAction::ResetCreditAction(const QString& accountId, const QString& accountName,
                                     const ResetCreditUse& use, std::function<void()> useCredit,
                                     HeardOutcomes* heard, QWidget* parent)
    : QWidget(parent)
    , m_useCredit(std::move(useCredit))
    , m_use(codexTextButton(QStringLiteral("Use Reset Credit\u2026"), this))
    , m_question(new QWidget(this))
{
    setObjectName(QStringLiteral("resetCreditAction"));
    m_use->setObjectName(QStringLiteral("useResetCreditButton"));
    m_use->setEnabled(!use.running);

    QLabel* question = styledLabel(QStringLiteral("Use one reset credit for %1? Its eligible limit "
                                                  "windows reset now. This cannot be undone.")
                                       .arg(accountName),
                                   captionFont(), Palette::textPrimary(), m_question);
    question->setObjectName(QStringLiteral("resetCreditQuestion"));
    question->setWordWrap(true);
    QPushButton* confirm = codexFilledButton(QStringLiteral("Use Reset Credit"), m_question);
    confirm->setObjectName(QStringLiteral("confirmResetCreditButton"));
    QPushButton* cancel = codexTextButton(QStringLiteral("Cancel"), m_question);
    cancel->setObjectName(QStringLiteral("cancelResetCreditButton"));
    // The focus goes into the question and back, so the keyboard is never left nowhere; a reader
    // landing on either answer hears the question with it.
    for (QPushButton* answer : {confirm, cancel})
        answer->setAccessibleDescription(question->text());
    connect(m_use, &QPushButton::clicked, this, [this, cancel] {
        // The question has to be visible before a button in it can take the focus. Cancel gets it,
        // so pressing the key again does not spend the credit.
        askFirst(true);
        cancel->setFocus(Qt::OtherFocusReason);
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        askFirst(false);
        m_use->setFocus(Qt::OtherFocusReason);
    });
    // Forgetting comes first, so that the outcome of this use is spoken even if it repeats the
    // last one. The use button returns disabled, and nothing in this object enables it again.
    connect(confirm, &QPushButton::clicked, this, [this, accountId, heard] {
        if (heard)
            heard->forget(accountId);
        askFirst(false);
        m_use->setEnabled(false);
        // Called last: the callback may change the model and so have the cards rebuilt, and
        // nothing of this object is used after it.
        m_useCredit();
    });

    auto* answers = new QHBoxLayout;
    answers->addStretch();
    answers->addWidget(cancel);
    answers->addWidget(confirm, 0, Qt::AlignVCenter);
    auto* asking = new QVBoxLayout(m_question);
    asking->setContentsMargins(0, 0, 0, 0);
    asking->setSpacing(4);
    asking->addWidget(question);
    asking->addLayout(answers);
    m_question->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_use, 0, Qt::AlignLeft);
    column->addWidget(m_question);
    if (use.message) {
        m_message = styledLabel(*use.message, captionFont(),
                                use.failed ? Palette::amber() : Palette::textSecondary(), this);
        m_message->setObjectName(QStringLiteral("resetCreditMessage"));
        m_message->setWordWrap(true);
        column->addWidget(m_message);
        // With a null `heard` the message is spoken at every construction; otherwise isNew()
        // decides and records it.
        if (!heard || heard->isNew(accountId, *use.message))
            (new SpokenNotice(this))->speak(*use.message);
    }
}

// Exactly one of the button and the question is set visible. The message exists only if `use`
// brought one, hence the null check.
void ResetCreditAction::askFirst(bool asking)
{
    m_use->setVisible(!asking);
    m_question->setVisible(asking);
    // A new question is about a new use; the last one's outcome no longer applies.
    if (asking && m_message)
        m_message->hide();
}
