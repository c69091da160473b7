#pragma once
// The bottom of the panel: the capsule "Sync all" button ("Syncing…" and disabled while a
// refresh runs), then "Accounts" and "Quit" as plain text buttons.
//
// Children: "syncButton", "accountsButton", "quitButton".

#include <QWidget>

class QAbstractButton;

class PanelFooter : public QWidget {
    Q_OBJECT
public:
    explicit PanelFooter(QWidget* parent = nullptr);

    void setRefreshing(bool refreshing);

Q_SIGNALS:
    void syncRequested();
    void accountsRequested();
    void quitRequested();

private:
    QAbstractButton* m_sync;
};
