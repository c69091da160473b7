/*
 * Keeps the rows and the model's profile list in step, in both directions. Typing runs
 * editProfile, which hands the model a changed copy of the list; profilesChanged runs
 * showProfiles, which updates the fields in place while the ids and their order are unchanged and
 * calls rebuildRows otherwise. m_rows holds the controls in the order of the profiles, and the
 * callbacks find a profile by its id, as list positions can shift. makeRow must fill a Row
 * completely before appending it.
 */
#include "AccountProfileRows.h"

#include "FormSection.h"
#include "model/AppModel.h"
#include "visuals/SymbolIcon.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kDestructive(255, 59, 48);

// A field the user is not editing shows the start of a long text, not its end.
void setTextFromStart(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
}

void setTextKeepingCursor(QLineEdit* field, const QString& text)
{
    // Equal text must not reach setText, which moves the cursor to the end: after a letter typed
    // into the middle of a name, the model's echo of that name would throw the cursor out of
    // place.
    if (field->text() == text)
        return;
    if (field->hasFocus())
        field->setText(text);
    else
        setTextFromStart(field, text);
}

QLineEdit* labelledField(const QString& label, const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(label);
    return field;
}

// Each row's controls are told apart by the account they belong to: "Work — Codex folder".
QString accountPart(const QString& accountName, const QString& part)
{
    // A name of blanks alone counts as missing: with the part "name" it gives "Unnamed account —
    // name".
    const QString account =
        accountName.trimmed().isEmpty() ? QStringLiteral("Unnamed account") : accountName;
    return account + QStringLiteral(" \u2014 ") + part;
}

} // namespace

AccountProfileRows::AccountProfileRows(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("accountProfileRows"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    connect(&m_model, &AppModel::profilesChanged, this, &AccountProfileRows::showProfiles);
    rebuildRows();
}

void AccountProfileRows::showProfiles()
{
    const QList<CodexAccountProfile>& profiles = m_model.profiles();
    // The four-iterator std::equal also compares lengths, so an added, removed or moved profile
    // makes it false: ids a, b against rows a, b, c do not match.
    const bool sameRows =
        std::equal(profiles.cbegin(), profiles.cend(), m_rows.cbegin(), m_rows.cend(),
                   [](const auto& profile, const Row& row) { return profile.id == row.id; });
    if (!sameRows) {
        rebuildRows();
        return;
    }
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        setTextKeepingCursor(m_rows.at(i).name, profiles.at(i).name);
        if (QLineEdit* folder = m_rows.at(i).folder)
            setTextKeepingCursor(folder, profiles.at(i).codexHome.value_or(QString()));
        // The spoken names, the tool tip and the question contain the account's name, so a rename
        // has to reach them too.
        nameControls(m_rows.at(i), profiles.at(i).name);
    }
}

void AccountProfileRows::nameControls(const Row& row, const QString& accountName)
{
    row.name->setAccessibleName(accountPart(accountName, QStringLiteral("name")));
    // folder, remove and question are set together or not at all, so one null test covers the
    // three.
    if (!row.folder)
        return;
    row.folder->setAccessibleName(accountPart(accountName, QStringLiteral("Codex folder")));
    const QString remove =
        QStringLiteral("Remove %1 from this dashboard")
            .arg(accountName.trimmed().isEmpty() ? QStringLiteral("account") : accountName);
    row.remove->setToolTip(remove);
    row.remove->setAccessibleName(remove);
    row.question->setText(remove +
                          QStringLiteral("? Its Codex folder and login stay as they are."));
}

void AccountProfileRows::rebuildRows()
{
    m_rows.clear();
    // takeAt hands over the layout item but not its widget, which stays a child of this widget, so
    // the two are disposed of separately.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Later, not now: this may run inside a click on the row's own remove button.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const CodexAccountProfile& profile : m_model.profiles()) {
        // makeRow appends to m_rows, so the list is empty just for the first profile: three
        // profiles get two dividers.
        if (!m_rows.isEmpty())
            m_column->addWidget(formDivider(this));
        m_column->addWidget(makeRow(profile));
    }
}

QWidget* AccountProfileRows::makeRow(const CodexAccountProfile& profile)
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("profileRow"));
    row->setProperty("profileId", profile.id);
    // The callbacks outlive this call and `profile` refers into the model's list, so they hold a
    // copy of the id.
    const QString id = profile.id;

    QLineEdit* name =
        labelledField(QStringLiteral("Account name"), QStringLiteral("accountNameField"), row);
    name->setFixedWidth(120);
    setTextFromStart(name, profile.name);
    // textEdited fires for typing and not for setText, so text that showProfiles puts in does not
    // come back as an edit.
    connect(name, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        editProfile(id, [&](CodexAccountProfile& edited) { edited.name = text; });
    });

    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(name);

    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(line);

    Row controls{profile.id, name};
    if (profile.id == CodexAccountProfile::kDefaultId) {
        QLabel* fixed = styledLabel(QStringLiteral("~/.codex (CLI default)"), font(),
                                    palette().color(QPalette::PlaceholderText), row);
        fixed->setObjectName(QStringLiteral("defaultFolderLabel"));
        line->addWidget(fixed, 1);
    } else {
        controls.folder = labelledField(QStringLiteral("CODEX_HOME folder"),
                                        QStringLiteral("codexHomeField"), row);
        setTextFromStart(controls.folder, profile.codexHome.value_or(QString()));
        connect(controls.folder, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            editProfile(id, [&](CodexAccountProfile& edited) { edited.codexHome = text; });
        });
        line->addWidget(controls.folder, 1);

        controls.remove = new QToolButton(row);
        controls.remove->setObjectName(QStringLiteral("removeAccountButton"));
        controls.remove->setIcon(symbolIcon(Symbol::Trash, kDestructive));
        controls.remove->setAutoRaise(true);
        line->addWidget(controls.remove);
        // Needs controls.remove and sets controls.question, which nameControls writes to below, so
        // it stands between the two.
        column->addWidget(removalQuestion(id, controls));
    }
    nameControls(controls, profile.name);
    // Appended as a copy, so pointers set on `controls` after this would not reach m_rows.
    m_rows.append(controls);
    return row;
}

QWidget* AccountProfileRows::removalQuestion(const QString& id, Row& controls)
{
    // Removing asks first, in the row itself: the account's name and folder would be lost.
    auto* asking = new QWidget(controls.remove->parentWidget());
    asking->setObjectName(QStringLiteral("removeAccountQuestion"));
    controls.question = new QLabel(asking);
    controls.question->setObjectName(QStringLiteral("removeAccountQuestionText"));
    controls.question->setWordWrap(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), asking);
    cancel->setObjectName(QStringLiteral("cancelRemoveAccountButton"));
    auto* confirm = new QPushButton(QStringLiteral("Remove"), asking);
    confirm->setObjectName(QStringLiteral("confirmRemoveAccountButton"));
    QPalette destructive = confirm->palette();
    destructive.setColor(QPalette::ButtonText, kDestructive);
    confirm->setPalette(destructive);

    auto* line = new QHBoxLayout(asking);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(controls.question, 1);
    line->addWidget(cancel);
    line->addWidget(confirm);
    asking->hide();

    // `controls` is a local of makeRow and gone by the first click, so the lambdas take the
    // pointer itself.
    QToolButton* remove = controls.remove;
    connect(remove, &QToolButton::clicked, asking, [asking, cancel, remove] {
        // Disabled while the question is open, and the focus goes to Cancel, so pressing Space
        // again does not remove the account.
        remove->setEnabled(false);
        asking->show();
        cancel->setFocus(Qt::OtherFocusReason);
    });
    connect(cancel, &QPushButton::clicked, asking, [asking, remove] {
        asking->hide();
        // Enabled first, because a disabled widget cannot take the focus.
        remove->setEnabled(true);
        remove->setFocus(Qt::OtherFocusReason);
    });
    connect(confirm, &QPushButton::clicked, this, [this, id] { m_model.removeProfile(id); });
    return asking;
}

void AccountProfileRows::editProfile(const QString& id,
                                     const std::function<void(CodexAccountProfile&)>& edit)
{
    // A copy: the loop's non-const iteration detaches it from the model's list, which is replaced
    // through setProfiles. An unknown id edits nothing, and the unchanged list is still handed
    // over.
    QList<CodexAccountProfile> profiles = m_model.profiles();
    for (CodexAccountProfile& profile : profiles) {
        if (profile.id == id)
            edit(profile);
    }
    m_model.setProfiles(profiles);
}
