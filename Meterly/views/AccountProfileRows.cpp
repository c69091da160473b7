#include "AccountProfileRows.h"

#include "FormSection.h"
#include "model/AppModel.h"
#include "visuals/SymbolIcon.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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
    field->setAccessibleName(label);
    return field;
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
    }
}

void AccountProfileRows::rebuildRows()
{
    m_rows.clear();
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Later, not now: this may run inside a click on the row's own remove button.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    for (const CodexAccountProfile& profile : m_model.profiles()) {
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
    const QString id = profile.id;

    QLineEdit* name =
        labelledField(QStringLiteral("Account name"), QStringLiteral("accountNameField"), row);
    name->setFixedWidth(120);
    setTextFromStart(name, profile.name);
    connect(name, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        editProfile(id, [&](CodexAccountProfile& edited) { edited.name = text; });
    });

    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(name);

    QLineEdit* folder = nullptr;
    if (profile.id == CodexAccountProfile::kDefaultId) {
        QLabel* fixed = styledLabel(QStringLiteral("~/.codex (CLI default)"), font(),
                                    palette().color(QPalette::PlaceholderText), row);
        fixed->setObjectName(QStringLiteral("defaultFolderLabel"));
        line->addWidget(fixed, 1);
    } else {
        folder = labelledField(QStringLiteral("CODEX_HOME folder"),
                               QStringLiteral("codexHomeField"), row);
        setTextFromStart(folder, profile.codexHome.value_or(QString()));
        connect(folder, &QLineEdit::textEdited, this, [this, id](const QString& text) {
            editProfile(id, [&](CodexAccountProfile& edited) { edited.codexHome = text; });
        });
        line->addWidget(folder, 1);

        auto* remove = new QToolButton(row);
        remove->setObjectName(QStringLiteral("removeAccountButton"));
        remove->setIcon(symbolIcon(Symbol::Trash, kDestructive));
        remove->setToolTip(QStringLiteral("Remove account from this dashboard"));
        remove->setAccessibleName(QStringLiteral("Remove account from this dashboard"));
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, id] { m_model.removeProfile(id); });
        line->addWidget(remove);
    }
    m_rows.append({profile.id, name, folder});
    return row;
}

void AccountProfileRows::editProfile(const QString& id,
                                     const std::function<void(CodexAccountProfile&)>& edit)
{
    QList<CodexAccountProfile> profiles = m_model.profiles();
    for (CodexAccountProfile& profile : profiles) {
        if (profile.id == id)
            edit(profile);
    }
    m_model.setProfiles(profiles);
}
