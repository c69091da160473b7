#pragma once
// The settings window, 680 × 500: the Codex executable, the account folders, the refresh
// interval and launch at login, the desktop alerts, and the widget data's age with "Refresh Now".
// Every control shows a model property or calls a model operation; errors appear at the bottom as
// the model's error. Tab walks the controls in reading order, also after rows were added; Enter
// presses the focused button and Escape closes the window. The wheel changes the picker and the
// thresholds only once they have the focus; before that it scrolls the form.
//
// Children: "executablePathField", "findAutomaticallyButton", "codexProgramLabel",
// AccountProfileRows, "addAccountFolderButton", "refreshIntervalPicker", "launchAtLoginSwitch",
// "widgetDataStatus",
// "alertLowRemainingSwitch", "alertRunsOutSwitch", "alertCreditExpirySwitch",
// "alertWindowResetSwitch", "alertWarningPercent", "alertCriticalPercent",
// "refreshNowButton", "refreshSpinner", "settingsError".

#include "shared/Instant.h"

#include <QWidget>

class AppModel;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{680, 500};

    explicit SettingsView(AppModel& model, const Clock& clock = Clock::system(),
                          QWidget* parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* codexSection();
    QWidget* accountsSection();
    QWidget* updatesSection();
    QWidget* alertsSection();
    QWidget* widgetDataSection();
    void addAccountFolder();

    void showCodexPath();
    void showInterval();
    void showLaunchAtLogin();
    void showTrayGauge();
    void showAlerts();
    void showWidgetData();
    void showRefreshing();
    void showError();

    AppModel& m_model;
    const Clock& m_clock;
    QLineEdit* m_path = nullptr;
    QLabel* m_program = nullptr;
    QComboBox* m_interval = nullptr;
    QCheckBox* m_launchAtLogin = nullptr;
    QCheckBox* m_trayGauge = nullptr;
    QCheckBox* m_alertLowRemaining = nullptr;
    QCheckBox* m_alertRunsOut = nullptr;
    QCheckBox* m_alertCreditExpiry = nullptr;
    QCheckBox* m_alertWindowReset = nullptr;
    QSpinBox* m_alertWarning = nullptr;
    QSpinBox* m_alertCritical = nullptr;
    QHBoxLayout* m_widgetDataRow = nullptr;
    QWidget* m_widgetDataStatus = nullptr;
    QPushButton* m_refreshNow = nullptr;
    QWidget* m_spinner = nullptr;
    QVBoxLayout* m_errorSlot = nullptr;
    QWidget* m_error = nullptr;
};
