#pragma once
// The settings window's account rows: per profile a name field and, except for the built-in
// profile, a CODEX_HOME folder field and a remove button. Every edit goes to the model at once
// (a cleared folder is stored as an empty text); the rows follow the model's profiles and keep
// the field being typed in. A reader hears each control with its account ("Work — name"). The
// remove button asks in the row before the model removes the profile.
//
// Each row ("profileRow", property "profileId") holds "accountNameField" and either
// "defaultFolderLabel" or "codexHomeField" with "removeAccountButton" and, while it asks,
// "removeAccountQuestion" with "removeAccountQuestionText", "cancelRemoveAccountButton" and
// "confirmRemoveAccountButton".

#include "shared/DashboardSnapshot.h"

#include <QList>
#include <QWidget>
#include <functional>

class AppModel;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

class AccountProfileRows : public QWidget {
    Q_OBJECT
public:
    explicit AccountProfileRows(AppModel& model, QWidget* parent = nullptr);

private:
    struct Row {
        QString id;
        QLineEdit* name;
        // The rest are null for the built-in profile.
        QLineEdit* folder = nullptr;
        QToolButton* remove = nullptr;
        QLabel* question = nullptr;
    };

    void showProfiles();
    void rebuildRows();
    QWidget* makeRow(const CodexAccountProfile& profile);
    QWidget* removalQuestion(const QString& id, Row& controls);
    static void nameControls(const Row& row, const QString& accountName);
    void editProfile(const QString& id, const std::function<void(CodexAccountProfile&)>& edit);

    AppModel& m_model;
    QVBoxLayout* m_column;
    QList<Row> m_rows;
};
