#pragma once
// The panel the tray icon opens: header with the sync state, the account cards and weekly usage
// (or an empty state), an amber banner for a model-level error, and the footer's sync, accounts
// and quit buttons, 390 wide on the aurora background. Everything shown comes from the model and
// is redrawn when the model announces a change; showing the panel takes over the week offset the
// widget may have changed.
//
// Children: PanelHeader, AccountCardList ("accountCardList"), EmptyLimitView, "warningBanner",
// PanelFooter.

#include "shared/Instant.h"
#include "visuals/CodexAuroraBackground.h"

class AccountCardList;
class AppModel;
class PanelFooter;
class PanelHeader;
class QVBoxLayout;
class SymbolLabel;

class MenuPanelView : public CodexAuroraBackground {
    Q_OBJECT
public:
    static constexpr int kWidth = 390;
    static constexpr int kEmptyHeight = 180;

    explicit MenuPanelView(AppModel& model, const Clock& clock = Clock::system(),
                           QWidget* parent = nullptr);

Q_SIGNALS:
    // "Accounts": open the settings window.
    void accountsRequested();
    void quitRequested();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSyncState();
    void showBody();
    void showBanner();

    AppModel& m_model;
    const Clock& m_clock;
    PanelHeader* m_header;
    AccountCardList* m_cards;
    QWidget* m_empty = nullptr;
    SymbolLabel* m_banner = nullptr;
    PanelFooter* m_footer;
    QVBoxLayout* m_column;
};
