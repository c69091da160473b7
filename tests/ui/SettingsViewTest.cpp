// The settings window on a real model: each control shows a model property and changes it only
// through the model, which writes the real settings files.

#include "views/SettingsView.h"

#include "TestChildren.h"
#include "UiTestSupport.h"
#include "model/AppSettings.h"
#include "views/FolderChooser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSysInfo>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <functional>

namespace {

// Drives the settings window through its named child widgets and compares three places with each
// other: what a control shows, what the model holds and what AppSettings reads back from disk. A
// test seeds profiles or a program path, opens the window with showSettings(), acts on controls as
// a user would, and looks rows up by profile id. Seeding comes first because the model is created
// at the latest when the window opens. Two tests also render the window to an image.
const CodexAccountProfile kWork{"6F1C2B4E-0A77-4C1F-9E59-2D6B8A3C5E10", "Work", "~/.codex-work"};

class UiSettings : public UiTest {
protected:
    // Creates the model only if the test has not made one yet, so a test can prepare its own
    // first. The view keeps a reference to that model and is owned by the fixture; a second call
    // would replace the view and leave pointers into the old one dangling.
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
        // findChildren() also returns hidden rows, so visibility is part of the match. isVisible()
        // needs every ancestor shown too, which means this finds nothing before showSettings().
        // Without a match the result is null, and callers should assert on it before using it.
        for (QWidget* candidate : m_view->findChildren<QWidget*>("profileRow")) {
            if (candidate->isVisible() && candidate->property("profileId").toString() == id)
                return candidate;
        }
        return nullptr;
    }
    int visibleRows() const
    {
        int count = 0;
        // Each comparison adds 0 or 1, so hidden rows do not count.
        for (const QWidget* candidate : m_view->findChildren<QWidget*>("profileRow"))
            count += candidate->isVisible();
        return count;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(m_view.get(), name); }

    std::unique_ptr<SettingsView> m_view;
};

TEST_F(UiSettings, TheDefaultProfileShowsTheCliFolderAndCannotBeRemoved)
{
    seedProfiles({{"default", "Personal", std::nullopt}, kWork});
    SettingsView& view = showSettings();
    EXPECT_EQ(view.size(), SettingsView::kSize);

    QWidget* builtIn = row("default");
    ASSERT_TRUE(builtIn);
    auto* builtInName = child<QLineEdit>(builtIn, "accountNameField");
    ASSERT_TRUE(builtInName);
    EXPECT_EQ(builtInName->text(), "Personal");
    EXPECT_EQ(textOf(builtIn, "defaultFolderLabel"), "~/.codex (CLI default)");
    // The built-in profile has no folder of its own to edit, so these two controls must not exist
    // in its row at all; merely hiding or disabling them would fail here.
    EXPECT_FALSE(builtIn->findChild<QLineEdit*>("codexHomeField"));
    EXPECT_FALSE(builtIn->findChild<QToolButton*>("removeAccountButton"));

    QWidget* added = row(kWork.id);
    ASSERT_TRUE(added);
    auto* addedName = child<QLineEdit>(added, "accountNameField");
    auto* addedFolder = child<QLineEdit>(added, "codexHomeField");
    auto* remove = child<QToolButton>(added, "removeAccountButton");
    ASSERT_TRUE(addedName && addedFolder && remove);
    EXPECT_EQ(addedName->width(), 120);
    EXPECT_EQ(addedFolder->text(), "~/.codex-work");
    // The reverse of the built-in row: an added profile has the editable folder field in place of
    // the fixed label.
    EXPECT_FALSE(added->findChild<QWidget*>("defaultFolderLabel"));
    EXPECT_EQ(remove->toolTip(), "Remove Work from this dashboard");
}

TEST_F(UiSettings, RemovingAnAccountAsksInItsRowFirst)
{
    seedProfiles({{"default", "Personal", std::nullopt}, kWork});
    SettingsView& view = showSettings();
    QWidget* added = row(kWork.id);
    auto* remove = child<QToolButton>(added, "removeAccountButton");
    auto* question = child<QWidget>(added, "removeAccountQuestion");
    ASSERT_TRUE(remove && question);
    EXPECT_FALSE(question->isVisible());

    // Asked, then cancelled: nothing is removed and the focus goes back to the button.
    remove->click();
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(textOf(question, "removeAccountQuestionText"),
              "Remove Work from this dashboard? Its Codex folder and login stay as they are.");
    // The click on the remove button alone must leave the model untouched; only the confirm button
    // further down may shrink the list.
    EXPECT_EQ(m_model->profiles().size(), 2);
    child<QPushButton>(question, "cancelRemoveAccountButton")->click();
    EXPECT_FALSE(question->isVisible());
    EXPECT_TRUE(remove->isEnabled());
    // Read from disk, so a removal that had been written but not shown would be noticed as well.
    EXPECT_EQ(AppSettings::loadProfiles().size(), 2);

    // Asked again and confirmed.
    remove->click();
    child<QPushButton>(question, "confirmRemoveAccountButton")->click();
    settle();
    // The model, the stored file and the visible rows must all agree on one remaining profile,
    // which is the built-in one because only the added row was confirmed.
    EXPECT_EQ(m_model->profiles().size(), 1);
    EXPECT_EQ(AppSettings::loadProfiles().size(), 1);
    EXPECT_EQ(visibleRows(), 1);
    EXPECT_TRUE(view.isVisible());
}

TEST_F(UiSettings, EditsGoToTheModelAndAClearedFolderIsStoredAsEmptyText)
{
    seedProfiles({{"default", "Default", std::nullopt}, kWork});
    showSettings();
    auto* name = child<QLineEdit>(row(kWork.id), "accountNameField");
    auto* folder = child<QLineEdit>(row(kWork.id), "codexHomeField");
    ASSERT_TRUE(name && folder);

    name->setFocus();
    // End puts the cursor behind "Work", so the typed " Team" gives "Work Team" whatever the
    // cursor position was.
    QTest::keyClick(name, Qt::Key_End);
    QTest::keyClicks(name, " Team");
    folder->selectAll();
    QTest::keyClick(folder, Qt::Key_Delete);

    // No Return key and no change of focus after the typing: the edits must have been stored as
    // they were made. Index 1 is the added profile, after the built-in one.
    const CodexAccountProfile stored = AppSettings::loadProfiles().value(1);
    EXPECT_EQ(stored.name, "Work Team");
    // A cleared folder is a present but empty text, different from the missing value the built-in
    // profile has. Asserting first matters, since the next line dereferences the optional.
    ASSERT_TRUE(stored.codexHome.has_value());
    EXPECT_EQ(*stored.codexHome, "");
    EXPECT_EQ(m_model->profiles().value(1), stored);
    // The fields being typed in stay the same fields.
    EXPECT_EQ(child<QLineEdit>(row(kWork.id), "accountNameField"), name);
}

TEST_F(UiSettings, ChoosingAFolderAddsOneProfileAndCancellingAddsNone)
{
    // A path to no program makes the refresh that follows an added folder fail in a known way,
    // whatever is installed on the machine. The message checked at the end depends on it.
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    const QString folder = m_home.home() + "/.codex-work";
    QDir().mkpath(folder);
    QPushButton* add = button("addAccountFolderButton");
    ASSERT_TRUE(add);

    // An empty answer stands for a cancelled dialog. The answer must be set before the click,
    // which asks for it; no real dialog opens in this test.
    FolderChooser::setNextAnswer(std::nullopt);
    add->click();
    EXPECT_EQ(m_model->profiles().size(), 1);

    FolderChooser::setNextAnswer(folder);
    add->click();
    settle();
    ASSERT_EQ(m_model->profiles().size(), 2);
    // The name comes from the last part of the folder: ".codex-work" loses its dot and gets a
    // capital first letter.
    EXPECT_EQ(m_model->profiles().at(1).name, "Codex-work");
    EXPECT_EQ(visibleRows(), 2);
    auto* addedFolder = child<QLineEdit>(row(m_model->profiles().at(1).id), "codexHomeField");
    ASSERT_TRUE(addedFolder);
    EXPECT_EQ(addedFolder->text(), folder);
    // The refresh the new folder starts finds no Codex; the form says so at its foot.
    EXPECT_EQ(textOf(&view, "symbolLabelText"), "Codex CLI not found. Set its path in Settings.");
}

TEST_F(UiSettings, TheFolderChooserShowsHiddenDirectoriesOnly)
{
    // The dialog is only built and inspected, not opened, so the test needs no user and no nested
    // event loop.
    const auto dialog = FolderChooser::makeDialog(nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose a Codex account folder");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden));
    EXPECT_EQ(dialog->toolTip(),
              "Select an existing CODEX_HOME directory that has its own Codex login.");
    // The same sentence has to appear in the dialog itself, because a tooltip alone is easily
    // missed.
    EXPECT_EQ(textOf(dialog.get(), "folderChooserMessage"), dialog->toolTip());
}

TEST_F(UiSettings, WidgetDataShowsItsAgeAndRefreshNowWaitsForTheRefresh)
{
    SettingsView& view = showSettings();
    auto* spinner = child<QWidget>(&view, "refreshSpinner");
    QPushButton* refreshNow = button("refreshNowButton");
    ASSERT_TRUE(spinner && refreshNow);
    EXPECT_EQ(textOf(&view, "widgetDataStatus"), "Not fetched");
    EXPECT_FALSE(spinner->isVisible());

    // The refresh has to be still under way while the next three checks run, hence the slow one.
    // Its end is awaited before the idle state is checked.
    startSlowRefresh(800);
    EXPECT_FALSE(refreshNow->isEnabled());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->accessibleName(), "Refreshing Codex accounts");

    ASSERT_TRUE(waitForRefresh());
    EXPECT_TRUE(refreshNow->isEnabled());
    EXPECT_FALSE(spinner->isVisible());
    EXPECT_EQ(textOf(&view, "widgetDataStatus"), "now");

    refreshNow->click();
    EXPECT_TRUE(m_model->isRefreshing());
    // Waits for the second refresh as well, so that none is still running when the fixture is torn
    // down.
    ASSERT_TRUE(waitForRefresh());
}

TEST_F(UiSettings, ThePickerAndTheSwitchShowAndChangeTheModel)
{
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    auto* picker = child<QComboBox>(&view, "refreshIntervalPicker");
    auto* launch = child<QCheckBox>(&view, "launchAtLoginSwitch");
    ASSERT_TRUE(picker && launch);
    QStringList choices;
    for (int i = 0; i < picker->count(); ++i)
        choices.append(picker->itemText(i));
    EXPECT_EQ(choices, QStringList({"1 minute", "5 minutes", "15 minutes", "30 minutes"}));
    EXPECT_EQ(picker->currentText(), "5 minutes");

    // Emits the signal a pick by the user causes; QComboBox does not emit it for a change made in
    // code. Index 2 is the third choice, "15 minutes", so 15 is expected in the model and on disk.
    picker->activated(2);
    EXPECT_EQ(m_model->refreshIntervalMinutes(), 15);
    EXPECT_EQ(AppSettings::loadRefreshIntervalMinutes(), 15);

    EXPECT_FALSE(launch->isChecked());
    launch->click();
    EXPECT_TRUE(m_model->launchAtLoginEnabled());
    EXPECT_TRUE(launch->isChecked());
    // The second click goes back to off, so the switch is tested in both directions and the
    // setting is left as it was found.
    launch->click();
    EXPECT_FALSE(m_model->launchAtLoginEnabled());
    EXPECT_FALSE(launch->isChecked());
}

TEST_F(UiSettings, TheWheelChangesAPickerOrThresholdOnlyOnceItHasTheFocus)
{
    // Enough accounts to make the form scroll, as it does where the wheel matters.
    QList<CodexAccountProfile> profiles{{"default", "Personal", std::nullopt}};
    // Together with the built-in profile this makes nine rows.
    for (int i = 0; i < 8; ++i)
        profiles.append({QString("id-%1").arg(i), QString("Team %1").arg(i), "~/.codex-team"});
    seedProfiles(profiles);
    seedCodexPath(m_home.home() + "/no-such-codex");
    SettingsView& view = showSettings();
    settle();

    // One control with a function that reads its setting back from disk. Reading the file instead
    // of the widget shows that a wheel turn really was, or was not, stored.
    struct Case {
        const char* control;
        std::function<qint64()> stored;
        qint64 storedAfterFocusedWheel;
    };
    // The expected values are the defaults moved by one notch down: the picker goes from "5
    // minutes" to the next entry, 15, and the thresholds drop by one, from 25 to 24 and from 10 to
    // 9.
    const QList<Case> cases{
        {"refreshIntervalPicker", &AppSettings::loadRefreshIntervalMinutes, 15},
        {"alertWarningPercent", [] { return AppSettings::loadAlertSettings().warningPercent; }, 24},
        {"alertCriticalPercent", [] { return AppSettings::loadAlertSettings().criticalPercent; },
         9},
    };
    // One notch down, from the window system as a turned wheel comes.
    const auto turnDown = [](QWidget* control) {
        const QPointF centre = QRectF(control->rect()).center();
        // An angle of -120 is one standard notch towards the user: Qt counts in eighths of a
        // degree, and a notch is 15 degrees. The pixel delta stays null.
        QWheelEvent wheel(centre, control->mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
        // Tells whether the control took the notch for itself. A control that ignores the event
        // leaves it to its parents.
        return wheel.isAccepted();
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = child<QWidget>(&view, c.control);
        ASSERT_TRUE(control);
        // Taken before the wheel turns, so the check holds for whatever value is stored at that
        // moment.
        const qint64 before = c.stored();
        // Left to the scroll area around it, which scrolls the form instead.
        EXPECT_FALSE(turnDown(control));
        EXPECT_EQ(c.stored(), before);
        EXPECT_FALSE(control->hasFocus());
        // QComboBox and QSpinBox start out with Qt::WheelFocus, under which turning the wheel
        // itself gives the focus. With StrongFocus only Tab or a click does, so scrolling past a
        // control cannot arm it.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
    }
    EXPECT_EQ(m_model->refreshIntervalMinutes(), 5);
    EXPECT_EQ(child<QComboBox>(&view, "refreshIntervalPicker")->currentText(), "5 minutes");

    view.activateWindow();
    // Widgets have the focus only in an active window. The skip comes after the unfocused half, so
    // that half is still checked on platforms which never activate a window.
    if (!QTest::qWaitForWindowActive(&view))
        GTEST_SKIP() << "The window system gives the window no focus";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = child<QWidget>(&view, c.control);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(turnDown(control));
        // The loop runs over the same settings as before; they still have their defaults because
        // the unfocused turns changed nothing.
        EXPECT_EQ(c.stored(), c.storedAfterFocusedWheel);
    }
}

TEST_F(UiSettings, ControlsStayPutWhenTheFormGrowsAScrollBar)
{
    seedProfiles({{"default", "Personal", std::nullopt}});
    SettingsView& view = showSettings();
    // Lets the first layout finish; positions taken earlier would not be the ones the user sees.
    QCoreApplication::processEvents();
    // Positions are mapped into the window, so they can be compared even though the widgets sit
    // inside nested containers.
    const auto placeOf = [&view](const QWidget* widget) {
        return QRect(widget->mapTo(&view, QPoint()), widget->size());
    };
    // A function rather than a pointer, so that the field is looked up anew after setProfiles(),
    // which may have replaced the row.
    const auto nameField = [this] { return child<QLineEdit>(row("default")); };
    const QWidget* button = child<QWidget>(&view, "refreshNowButton");
    const QWidget* picker = child<QWidget>(&view, "refreshIntervalPicker");
    ASSERT_TRUE(button && picker && nameField());
    const QRect buttonBefore = placeOf(button);
    const QRect pickerBefore = placeOf(picker);
    const QRect nameBefore = placeOf(nameField());

    QList<CodexAccountProfile> many{{"default", "Personal", std::nullopt}};
    for (int i = 0; i < 12; ++i)
        many.append(
            {QString("ID-%1").arg(i), QString("Account %1").arg(i), QString("~/a%1").arg(i)});
    m_model->setProfiles(many);
    // Handling the first round of events can post further layout events; the second call delivers
    // those.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    auto* scrollArea = child<QScrollArea>(&view);
    ASSERT_TRUE(scrollArea);
    // Without a visible scroll bar the comparisons below would pass without testing anything.
    ASSERT_TRUE(scrollArea->verticalScrollBar()->isVisible());
    // Only the horizontal place is compared, since added rows may push the control down.
    EXPECT_EQ(placeOf(picker).x(), pickerBefore.x());
    ASSERT_TRUE(nameField());
    EXPECT_EQ(placeOf(nameField()).topLeft(), nameBefore.topLeft());
    // Compares the right edge, x plus width, which is the edge a scroll bar appearing on the right
    // would push. With x 300 and width 100 it is 400 before and must be 400 after.
    EXPECT_EQ(placeOf(button).x() + placeOf(button).width(),
              buttonBefore.x() + buttonBefore.width());
}

TEST_F(UiSettings, ALongAccountNameShowsItsStart)
{
    const QString longName = "A very long account name that does not fit in its field at all";
    seedProfiles({{"default", longName, std::nullopt}, kWork});
    SettingsView& view = showSettings();
    auto* name = child<QLineEdit>(&view, "accountNameField");
    ASSERT_TRUE(name);
    ASSERT_EQ(name->text(), longName);
    // QLineEdit scrolls to keep its cursor in view, and setText() leaves the cursor at the end,
    // which would show the tail of a long name. Position 0 is what keeps the start visible.
    EXPECT_EQ(name->cursorPosition(), 0);

    // Also after the model changes the name while the field is not being edited.
    m_model->setProfiles({{"default", longName + " too", std::nullopt}, kWork});
    // The field has not been given the focus here, so no typing position is lost by moving the
    // cursor to the start.
    EXPECT_EQ(name->cursorPosition(), 0);
}

TEST_F(UiSettings, AlertsShowTheirDefaultsAndStoreChanges)
{
    SettingsView& view = showSettings();
    auto* lowRemaining = child<QCheckBox>(&view, "alertLowRemainingSwitch");
    auto* runsOut = child<QCheckBox>(&view, "alertRunsOutSwitch");
    auto* creditExpiry = child<QCheckBox>(&view, "alertCreditExpirySwitch");
    auto* windowReset = child<QCheckBox>(&view, "alertWindowResetSwitch");
    auto* warning = child<QSpinBox>(&view, "alertWarningPercent");
    auto* critical = child<QSpinBox>(&view, "alertCriticalPercent");
    ASSERT_TRUE(lowRemaining && runsOut && creditExpiry && windowReset && warning && critical);
    EXPECT_TRUE(lowRemaining->isChecked());
    EXPECT_TRUE(runsOut->isChecked());
    EXPECT_TRUE(creditExpiry->isChecked());
    EXPECT_FALSE(windowReset->isChecked());
    EXPECT_EQ(warning->value(), 25);
    EXPECT_EQ(critical->value(), 10);

    // These two clicks turn the window reset alert on and the runs-out alert off. Of the four
    // switches just the runs-out one is therefore false in the expected value, which ends with the
    // new thresholds 30 and 5.
    windowReset->click();
    runsOut->click();
    warning->setValue(30);
    critical->setValue(5);

    const AlertSettings expected{true, false, true, true, 30, 5};
    EXPECT_EQ(m_model->alertSettings(), expected);
    EXPECT_EQ(AppSettings::loadAlertSettings(), expected);
}

TEST_F(UiSettings, EditingThePathWritesItAndFindAutomaticallyReportsNoCodex)
{
    SettingsView& view = showSettings();
    auto* path = child<QLineEdit>(&view, "executablePathField");
    QPushButton* findAutomatically = button("findAutomaticallyButton");
    ASSERT_TRUE(path && findAutomatically);
    path->setFocus();
    // The path is checked straight after the last key, without Return or leaving the field, so
    // each edit has to reach the model by itself.
    QTest::keyClicks(path, "/opt/codex");
    EXPECT_EQ(m_model->codexPath(), "/opt/codex");
    EXPECT_EQ(AppSettings::loadExecutablePath(), "/opt/codex");

    findAutomatically->click();
    EXPECT_EQ(textOf(&view, "symbolLabelText"), "Codex CLI not found. Set its path in Settings.");
}

// An npm install as npm lays it out, under the home folder: the launcher linked from
// node_modules/.bin and the platform package beside the main package. Returns the link.
QString installNpmCodex(const QString& prefix, const QString& triple)
{
    // Creates the missing parent folders first, because QFile::open() does not. The execute bit is
    // given to the launcher and the native binary only; the JSON files stay plain.
    const auto write = [](const QString& path, const QByteArray& text, bool executable) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    };
    const QString modules = prefix + "/lib/node_modules/@openai";
    write(modules + "/codex/package.json", R"({"name":"@openai/codex","version":"0.177.3"})",
          false);
    write(modules + "/codex/bin/codex.js", "#!/usr/bin/env node\n", true);
    // The platform package lies beside the main package, under the same scope folder, and holds
    // the native binary that the program line should name.
    const QString target = modules + "/codex-linux-x64/vendor/" + triple;
    write(modules + "/codex-linux-x64/package.json",
          R"({"name":"@openai/codex","version":"0.177.3-linux-x64"})", false);
    write(target + "/codex-package.json", R"({"layoutVersion":1})", false);
    write(target + "/bin/codex", "binary", true);
    QDir().mkpath(prefix + "/bin");
    // The link target is relative to the folder of the link: from <prefix>/bin, "../lib" leads to
    // <prefix>/lib. Uses EXPECT because a fatal ASSERT cannot leave a function that returns a
    // value.
    EXPECT_TRUE(
        QFile::link("../lib/node_modules/@openai/codex/bin/codex.js", prefix + "/bin/codex"));
    return prefix + "/bin/codex";
}

TEST_F(UiSettings, TheProgramLineNamesTheNativeBinaryOfAnNpmInstall)
{
    if (QSysInfo::buildCpuArchitecture() != "x86_64")
        GTEST_SKIP() << "the sample install is laid out for x86_64";
    // The long folder name makes the path wider than the label, which the shortening checks below
    // rely on.
    const QString launcher = installNpmCodex(
        QDir::homePath() + "/.local/share/a-rather-long-folder-for-global-node-packages",
        "x86_64-unknown-linux-musl");
    SettingsView& view = showSettings();
    auto* program = child<QLabel>(&view, "codexProgramLabel");
    ASSERT_TRUE(program);
    // Set after the window is open, so the label has to follow a change in the model and not just
    // read it once.
    m_model->setCodexPath(launcher);
    // Walks from the link's folder to the native binary. canonicalFilePath() resolves the ".." and
    // any links, and gives an empty string if the file does not exist.
    const QString binary = QFileInfo(QFileInfo(launcher).path() +
                                     "/../lib/node_modules/@openai/codex-linux-x64/vendor/"
                                     "x86_64-unknown-linux-musl/bin/codex")
                               .canonicalFilePath();
    EXPECT_TRUE(program->isVisible());
    // The tooltip carries the full path, so the part cut out of the label can still be read.
    EXPECT_EQ(program->toolTip(), binary);
    // Too long for the window: shortened in its middle, its start and the binary kept.
    EXPECT_TRUE(program->text().startsWith("Runs ~/.local/")) << program->text().toStdString();
    EXPECT_TRUE(program->text().endsWith("/bin/codex (from the npm package)"));
    EXPECT_TRUE(program->text().contains(QChar(0x2026)));
    // Measured in the label's own font: a text that still ran over would be clipped, and the
    // ending with the binary's name would be lost.
    EXPECT_LE(program->fontMetrics().horizontalAdvance(program->text()), program->width());
    EXPECT_TRUE(looksDrawn(renderToPng(&view, "settings-npm-program")));

    // A program outside any npm package: the line names it without the npm remark, and its path is
    // short enough to appear whole, with the home folder as "~". An empty file with the owner's
    // execute bit is enough for that.
    const QString plain = QDir::homePath() + "/bin/codex";
    QDir().mkpath(QFileInfo(plain).path());
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    m_model->setCodexPath(plain);
    EXPECT_EQ(program->text(), "Runs ~/bin/codex");
}

TEST_F(UiSettings, Renders)
{
    seedProfiles({{"default", "Personal", std::nullopt}, kWork});
    SettingsView& view = showSettings();
    EXPECT_TRUE(looksDrawn(renderToPng(&view, "settings")));
}

} // namespace
