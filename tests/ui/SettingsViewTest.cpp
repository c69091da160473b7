// The settings window on a real model: each control shows a model property and changes it only
// through the model, which writes the real settings files.

#include "views/SettingsView.h"

#include "UiTestSupport.h"
#include "model/AppSettings.h"
#include "views/FolderChooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const CodexAccountProfile kWork{"6F1C2B4E-0A77-4C1F-9E59-2D6B8A3C5E10", "Work", "~/.codex-work"};

class UiSettings : public UiTest {
protected:
    SettingsView& showSettings()
    {
        if (!m_model)
            makeModel();
        m_view = std::make_unique<SettingsView>(*m_model, m_clock);
        m_view->show();
        return *m_view;
    }

    // The visible row of each profile, by id.
    QWidget* row(const QString& id) const
    {
        for (QWidget* candidate : m_view->findChildren<QWidget*>("profileRow")) {
            if (candidate->isVisible() && candidate->property("profileId").toString() == id)
                return candidate;
        }
        return nullptr;
    }
    int visibleRows() const
    {
        int count = 0;
        for (const QWidget* candidate : m_view->findChildren<QWidget*>("profileRow"))
            count += candidate->isVisible();
        return count;
    }
    QPushButton* button(const char* name) const { return m_view->findChild<QPushButton*>(name); }

    std::unique_ptr<SettingsView> m_view;
};

TEST_F(UiSettings, TheDefaultProfileShowsTheCliFolderAndCannotBeRemoved)
{
    seedProfiles({{"default", "Personal", std::nullopt}, kWork});
    SettingsView& view = showSettings();
    EXPECT_EQ(view.size(), SettingsView::kSize);

    QWidget* builtIn = row("default");
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(builtIn->findChild<QLineEdit*>("accountNameField")->text(), "Personal");
    EXPECT_EQ(textOf(builtIn, "defaultFolderLabel"), "~/.codex (CLI default)");
    EXPECT_FALSE(builtIn->findChild<QLineEdit*>("codexHomeField"));
    EXPECT_FALSE(builtIn->findChild<QToolButton*>("removeAccountButton"));

    QWidget* added = row(kWork.id);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->findChild<QLineEdit*>("accountNameField")->width(), 120);
    EXPECT_EQ(added->findChild<QLineEdit*>("codexHomeField")->text(), "~/.codex-work");
    EXPECT_FALSE(added->findChild<QWidget*>("defaultFolderLabel"));
    auto* remove = added->findChild<QToolButton*>("removeAccountButton");
    EXPECT_EQ(remove->toolTip(), "Remove account from this dashboard");

    remove->click();
    settle();
    EXPECT_EQ(m_model->profiles().size(), 1);
    EXPECT_EQ(visibleRows(), 1);
}

TEST_F(UiSettings, EditsGoToTheModelAndAClearedFolderIsStoredAsEmptyText)
{
    seedProfiles({{"default", "Default", std::nullopt}, kWork});
    showSettings();
    auto* name = row(kWork.id)->findChild<QLineEdit*>("accountNameField");
    auto* folder = row(kWork.id)->findChild<QLineEdit*>("codexHomeField");

    name->setFocus();
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " Team");
    folder->selectAll();
    QTest::keyClick(folder, Qt::Key_Delete);

    const CodexAccountProfile stored = AppSettings::loadProfiles().value(1);
    EXPECT_EQ(stored.name, "Work Team");
    ASSERT_TRUE(stored.codexHome.has_value());
    EXPECT_EQ(*stored.codexHome, "");
    EXPECT_EQ(m_model->profiles().value(1), stored);
    // The fields being typed in stay the same fields.
    EXPECT_EQ(row(kWork.id)->findChild<QLineEdit*>("accountNameField"), name);
}

TEST_F(UiSettings, ChoosingAFolderAddsOneProfileAndCancellingAddsNone)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    const QString folder = m_home.home() + "/.codex-work";
    QDir().mkpath(folder);

    FolderChooser::setNextAnswer(std::nullopt);
    button("addAccountFolderButton")->click();
    EXPECT_EQ(m_model->profiles().size(), 1);

    FolderChooser::setNextAnswer(folder);
    button("addAccountFolderButton")->click();
    settle();
    ASSERT_EQ(m_model->profiles().size(), 2);
    EXPECT_EQ(m_model->profiles().at(1).name, "Codex-work");
    EXPECT_EQ(visibleRows(), 2);
    EXPECT_EQ(row(m_model->profiles().at(1).id)->findChild<QLineEdit*>("codexHomeField")->text(),
              folder);
    // The refresh the new folder starts finds no Codex; the form says so at its foot.
    EXPECT_EQ(textOf(&view, "symbolLabelText"), "Codex CLI not found. Set its path in Settings.");
}

TEST_F(UiSettings, TheFolderChooserShowsHiddenDirectoriesOnly)
{
    const auto dialog = FolderChooser::makeDialog(nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose a Codex account folder");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden));
    EXPECT_EQ(dialog->toolTip(),
              "Select an existing CODEX_HOME directory that has its own Codex login.");
    EXPECT_EQ(textOf(dialog.get(), "folderChooserMessage"), dialog->toolTip());
}

TEST_F(UiSettings, WidgetDataShowsItsAgeAndRefreshNowWaitsForTheRefresh)
{
    SettingsView& view = showSettings();
    EXPECT_EQ(textOf(&view, "widgetDataStatus"), "Not fetched");
    EXPECT_FALSE(view.findChild<QWidget*>("refreshSpinner")->isVisible());

    startSlowRefresh(800);
    EXPECT_FALSE(button("refreshNowButton")->isEnabled());
    auto* spinner = view.findChild<QWidget*>("refreshSpinner");
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->accessibleName(), "Refreshing Codex accounts");

    ASSERT_TRUE(waitForRefresh());
    EXPECT_TRUE(button("refreshNowButton")->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(textOf(&view, "widgetDataStatus"), "now");

    button("refreshNowButton")->click();
    EXPECT_TRUE(m_model->isRefreshing());
    ASSERT_TRUE(waitForRefresh());
}

TEST_F(UiSettings, ThePickerAndTheSwitchShowAndChangeTheModel)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    auto* picker = view.findChild<QComboBox*>("refreshIntervalPicker");
    QStringList choices;
    for (int i = 0; i < picker->count(); ++i)
        choices.append(picker->itemText(i));
    EXPECT_EQ(choices, QStringList({"1 minute", "5 minutes", "15 minutes", "30 minutes"}));
    EXPECT_EQ(picker->currentText(), "5 minutes");

    picker->activated(2);
    EXPECT_EQ(m_model->refreshIntervalMinutes(), 15);
    EXPECT_EQ(AppSettings::loadRefreshIntervalMinutes(), 15);

    auto* launch = view.findChild<QCheckBox*>("launchAtLoginSwitch");
    EXPECT_FALSE(launch->isChecked());
    launch->click();
    EXPECT_TRUE(m_model->launchAtLoginEnabled());
    EXPECT_TRUE(launch->isChecked());
    launch->click();
    EXPECT_FALSE(m_model->launchAtLoginEnabled());
    EXPECT_FALSE(launch->isChecked());
}

TEST_F(UiSettings, TheWheelChangesTheIntervalOnlyWhenThePickerHasFocus)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    auto* picker = view.findChild<QComboBox*>("refreshIntervalPicker");
    const auto wheelDown = [picker] {
        const QPointF centre = QRectF(picker->rect()).center();
        QWheelEvent wheel(centre, picker->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(picker, &wheel);
    };

    wheelDown();
    EXPECT_EQ(m_model->refreshIntervalMinutes(), 5);
    EXPECT_EQ(picker->currentText(), "5 minutes");
    EXPECT_NE(picker->focusPolicy(), Qt::WheelFocus);

    view.activateWindow();
    picker->setFocus();
    if (!QTest::qWaitForWindowActive(&view) || !picker->hasFocus())
        GTEST_SKIP() << "The window system gives the window no focus";
    wheelDown();
    EXPECT_EQ(m_model->refreshIntervalMinutes(), 15);
}

TEST_F(UiSettings, ControlsStayPutWhenTheFormGrowsAScrollBar)
{
    seedProfiles({{"default", "Personal", std::nullopt}});
    SettingsView& view = showSettings();
    QCoreApplication::processEvents();
    const auto placeOf = [&view](const QWidget* widget) {
        return QRect(widget->mapTo(&view, QPoint()), widget->size());
    };
    const auto nameField = [this] { return row("default")->findChild<QLineEdit*>(); };
    const QWidget* button = view.findChild<QWidget*>("refreshNowButton");
    const QWidget* picker = view.findChild<QWidget*>("refreshIntervalPicker");
    const QRect buttonBefore = placeOf(button);
    const QRect pickerBefore = placeOf(picker);
    const QRect nameBefore = placeOf(nameField());

    QList<CodexAccountProfile> many{{"default", "Personal", std::nullopt}};
    for (int i = 0; i < 12; ++i)
        many.append(
            {QString("ID-%1").arg(i), QString("Account %1").arg(i), QString("~/a%1").arg(i)});
    m_model->setProfiles(many);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    ASSERT_TRUE(view.findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    EXPECT_EQ(placeOf(picker).x(), pickerBefore.x());
    EXPECT_EQ(placeOf(nameField()).topLeft(), nameBefore.topLeft());
    EXPECT_EQ(placeOf(button).x() + placeOf(button).width(),
              buttonBefore.x() + buttonBefore.width());
}

TEST_F(UiSettings, ALongAccountNameShowsItsStart)
{
    const QString longName = "A very long account name that does not fit in its field at all";
    seedProfiles({{"default", longName, std::nullopt}, kWork});
    SettingsView& view = showSettings();
    auto* name = view.findChild<QLineEdit*>("accountNameField");
    ASSERT_EQ(name->text(), longName);
    EXPECT_EQ(name->cursorPosition(), 0);

    // Also after the model changes the name while the field is not being edited.
    m_model->setProfiles({{"default", longName + " too", std::nullopt}, kWork});
    EXPECT_EQ(name->cursorPosition(), 0);
}

TEST_F(UiSettings, AlertsShowTheirDefaultsAndStoreChanges)
{
    SettingsView& view = showSettings();
    const auto box = [&](const char* name) { return view.findChild<QCheckBox*>(name); };
    EXPECT_TRUE(box("alertLowRemainingSwitch")->isChecked());
    EXPECT_TRUE(box("alertRunsOutSwitch")->isChecked());
    EXPECT_TRUE(box("alertCreditExpirySwitch")->isChecked());
    EXPECT_FALSE(box("alertWindowResetSwitch")->isChecked());
    auto* warning = view.findChild<QSpinBox*>("alertWarningPercent");
    auto* critical = view.findChild<QSpinBox*>("alertCriticalPercent");
    EXPECT_EQ(warning->value(), 25);
    EXPECT_EQ(critical->value(), 10);

    box("alertWindowResetSwitch")->click();
    box("alertRunsOutSwitch")->click();
    warning->setValue(30);
    critical->setValue(5);

    const AlertSettings expected{true, false, true, true, 30, 5};
    EXPECT_EQ(m_model->alertSettings(), expected);
    EXPECT_EQ(AppSettings::loadAlertSettings(), expected);
}

TEST_F(UiSettings, EditingThePathWritesItAndFindAutomaticallyReportsNoCodex)
{
    SettingsView& view = showSettings();
    auto* path = view.findChild<QLineEdit*>("executablePathField");
    path->setFocus();
    QTest::keyClicks(path, "/opt/codex");
    EXPECT_EQ(m_model->codexPath(), "/opt/codex");
    EXPECT_EQ(AppSettings::loadExecutablePath(), "/opt/codex");

    button("findAutomaticallyButton")->click();
    EXPECT_EQ(textOf(&view, "symbolLabelText"), "Codex CLI not found. Set its path in Settings.");
}

TEST_F(UiSettings, Renders)
{
    seedProfiles({{"default", "Personal", std::nullopt}, kWork});
    SettingsView& view = showSettings();
    EXPECT_TRUE(looksDrawn(renderToPng(&view, "settings")));
}

} // namespace
