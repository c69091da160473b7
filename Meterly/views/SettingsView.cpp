/*
 * Lays out the settings form in sections and keeps it in step with the model. Data runs in a loop:
 * a control passes the user's input to the model, the model emits a change signal, and the
 * matching show method writes the model's value back into the control. The controls therefore hold
 * no settings of their own, and the connections are chosen so that a value written by a show
 * method is not sent back as if the user had entered it. The section methods create the widgets
 * that the show methods dereference, so they must run first.
 */
#include "SettingsView.h"

#include "AccessibleRole.h"
#include "AccountProfileRows.h"
#include "FolderChooser.h"
#include "FormSection.h"
#include "KeyboardNavigation.h"
#include "NamedComboBox.h"
#include "ProgressSpinner.h"
#include "SymbolLabel.h"
#include "WheelNeedsFocus.h"
#include "model/AppModel.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/RelativeTimeLabel.h"
#include "visuals/SymbolIcon.h"
#include "visuals/TextStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QColor kWarningOrange(255, 149, 0);

// One entry of the interval picker. The minutes become the item's data, which is what is sent to
// the model and searched for when its value is shown; the text must be Latin-1.
struct IntervalChoice {
    const char* text;
    qint64 minutes;
};
constexpr IntervalChoice kIntervals[] = {
    {"1 minute", 1}, {"5 minutes", 5}, {"15 minutes", 15}, {"30 minutes", 30}};

// Secondary text borrows the palette's placeholder colour, so it follows the widget's palette
// instead of a fixed shade.
QColor secondaryColor(const QWidget* widget)
{
    return widget->palette().color(QPalette::PlaceholderText);
}

QLabel* captionLabel(const QString& text, QWidget* parent)
{
    return styledLabel(text, captionFont(), secondaryColor(parent), parent);
}

// "Runs <program>", the program's path shortened in its middle to the width the line gets, so
// that both its start and the binary's name stay in view.
class ProgramLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Without a program the label is hidden and its old text stays unused. Otherwise the path and
    // suffix are stored for fit(), which can then lay the line out again on each resize without
    // the program.
    void showProgram(const std::optional<CodexProgram>& program)
    {
        setVisible(program.has_value());
        if (!program)
            return;
        m_path = QDir::toNativeSeparators(program->path);
        const QString home = QDir::homePath();
        // The slash is part of the test so that only whole folder names match: with the home
        // /home/me, /home/me/bin/codex becomes ~/bin/codex, but /home/me2/bin/codex stays as it
        // is.
        if (m_path.startsWith(home + QLatin1Char('/')))
            m_path.replace(0, home.size(), QStringLiteral("~"));
        m_suffix = program->fromNpmPackage ? QStringLiteral(" (from the npm package)") : QString();
        // The tooltip keeps the full path, since the line may show a shortened one.
        setToolTip(program->path);
        fit();
    }

    // A plain QLabel asks for at least the width of its text. Asking for none lets the layout make
    // the line narrower than what it shows now, after which fit() shortens the path again.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        fit();
    }

private:
    // The prefix and suffix are never shortened; the path gets what they leave. In a label 300
    // wide where they take 120, the path has 180. If they need more than the whole width, the room
    // would be negative and is taken as 0.
    void fit()
    {
        const QString prefix = QStringLiteral("Runs ");
        const QFontMetrics metrics(font());
        const int room = width() - metrics.horizontalAdvance(prefix + m_suffix);
        setText(prefix + metrics.elidedText(m_path, Qt::ElideMiddle, std::max(room, 0)) + m_suffix);
    }

    // The unshortened path. Eliding starts from it each time, so the text grows back when the
    // label gets wider.
    QString m_path;
    QString m_suffix;
};

} // namespace

// The model and the clock are kept as references and must outlive the view.
SettingsView::SettingsView(AppModel& model, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("settingsView"));
    setWindowTitle(QStringLiteral("Meterly Settings"));
    // A reader introduces it as a window, not as a nameless part of one.
    setAccessibleRole(this, QAccessible::Window);
    setFixedSize(kSize);
    setFont(bodyFont());
    // Set on the view itself, so that child widgets inherit both colours.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Palette::indigo());
    colours.setColor(QPalette::Link, Palette::indigo());
    setPalette(colours);

    // Made without a parent: the scroll area takes ownership in setWidget(). The sections start as
    // children of the view and move to the form when its layout takes them.
    auto* form = new QWidget;
    auto* sections = new QVBoxLayout(form);
    sections->setSpacing(18);
    sections->addWidget(codexSection());
    sections->addWidget(accountsSection());
    sections->addWidget(updatesSection());
    sections->addWidget(alertsSection());
    sections->addWidget(widgetDataSection());
    sections->addStretch();

    // Many accounts make the form taller than the window; it scrolls inside.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the form follow the width of the viewport; without it the form would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab scrolls to each control; the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(form);
    // The scroll bar's width is kept free while it is hidden, so no control moves when it shows.
    QScrollBar* bar = scroll->verticalScrollBar();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
    // A range maximum above 0 means the bar is showing and takes its width from the viewport. With
    // a bar 14 wide, the right margin is 34 while it is hidden and 20 while it shows, which leaves
    // the controls the same width.
    const auto reserveBar = [sections, barWidth](int, int maximum) {
        sections->setContentsMargins(20, 18, 20 + (maximum > 0 ? 0 : barWidth), 18);
    };
    // rangeChanged reports later changes only, so the starting margins are set by hand.
    reserveBar(0, bar->maximum());
    // The form is the context object: the connection ends with it, and so with the layout that the
    // lambda points to.
    connect(bar, &QScrollBar::rangeChanged, form, reserveBar);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(scroll);

    connect(&m_model, &AppModel::codexPathChanged, this, &SettingsView::showCodexPath);
    connect(&m_model, &AppModel::refreshIntervalMinutesChanged, this, &SettingsView::showInterval);
    connect(&m_model, &AppModel::launchAtLoginEnabledChanged, this,
            &SettingsView::showLaunchAtLogin);
    connect(&m_model, &AppModel::showsRemainingInTrayIconChanged, this,
            &SettingsView::showTrayGauge);
    connect(&m_model, &AppModel::alertSettingsChanged, this, &SettingsView::showAlerts);
    connect(&m_model, &AppModel::dashboardChanged, this, &SettingsView::showWidgetData);
    connect(&m_model, &AppModel::isRefreshingChanged, this, &SettingsView::showRefreshing);
    connect(&m_model, &AppModel::errorMessageChanged, this, &SettingsView::showError);
    // The signals tell of changes, not of the present state, so each show method runs once here,
    // after the sections have created their widgets.
    showCodexPath();
    showInterval();
    showLaunchAtLogin();
    showTrayGauge();
    showAlerts();
    showWidgetData();
    showRefreshing();
    showError();
}

QWidget* SettingsView::codexSection()
{
    auto* section = new FormSection(QStringLiteral("Codex CLI"), this);
    m_path = new QLineEdit(section);
    m_path->setObjectName(QStringLiteral("executablePathField"));
    m_path->setAccessibleName(QStringLiteral("Executable path"));
    // textEdited is emitted for the user's edits but not for setText(), so showCodexPath() can
    // fill the field without calling the model again.
    connect(m_path, &QLineEdit::textEdited, &m_model, &AppModel::setCodexPath);
    auto* pathRow = new QFormLayout;
    pathRow->addRow(QStringLiteral("Executable path"), m_path);
    section->addRow(pathRow);

    auto* find = new QPushButton(QStringLiteral("Find Automatically"), section);
    find->setObjectName(QStringLiteral("findAutomaticallyButton"));
    // The result is not handled here; the field changes when the model emits codexPathChanged.
    connect(find, &QPushButton::clicked, &m_model, &AppModel::findCodexAutomatically);
    auto* hintRow = new QHBoxLayout;
    QLabel* hint = captionLabel(
        QStringLiteral("Uses codex app-server locally and reuses your existing Codex sign-in."),
        section);
    hintRow->addWidget(hint, 1);
    hintRow->addWidget(find);
    section->addRow(hintRow);

    // The member is declared as a plain QLabel because ProgramLabel is local to this source file.
    // showCodexPath() casts it back, so no other type may be created here.
    m_program = new ProgramLabel(section);
    m_program->setObjectName(QStringLiteral("codexProgramLabel"));
    m_program->setFont(captionFont());
    QPalette colours = m_program->palette();
    colours.setColor(QPalette::WindowText, secondaryColor(section));
    m_program->setPalette(colours);
    m_program->setTextInteractionFlags(Qt::TextSelectableByMouse);
    section->addRow(m_program);
    return section;
}

QWidget* SettingsView::accountsSection()
{
    auto* section = new FormSection(QStringLiteral("Accounts"), this);
    section->addRow(new AccountProfileRows(m_model));

    auto* hints = new QVBoxLayout;
    hints->setSpacing(2);
    hints->addWidget(captionLabel(
        QStringLiteral("Each account needs its own existing CODEX_HOME folder and login."),
        section));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes with its own size; this matches it to the captions. It relies
    // on captionFont() being sized in pixels, as pixelSize() is -1 for a font sized in points.
    mono.setPixelSize(captionFont().pixelSize());
    QLabel* command = styledLabel(
        QStringLiteral("mkdir -p ~/.codex-work && CODEX_HOME=~/.codex-work codex login"), mono,
        secondaryColor(section), section);
    command->setObjectName(QStringLiteral("accountCommandHint"));
    command->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    command->setCursor(Qt::IBeamCursor);
    hints->addWidget(command);

    auto* add = new QPushButton(symbolIcon(Symbol::Plus, palette().color(QPalette::ButtonText)),
                                QStringLiteral("Add Account Folder\u2026"), section);
    add->setObjectName(QStringLiteral("addAccountFolderButton"));
    connect(add, &QPushButton::clicked, this, &SettingsView::addAccountFolder);

    auto* row = new QHBoxLayout;
    row->addLayout(hints, 1);
    row->addWidget(add, 0, Qt::AlignVCenter);
    section->addRow(row);
    return section;
}

QWidget* SettingsView::updatesSection()
{
    auto* section = new FormSection(QStringLiteral("Updates"), this);
    m_interval = new NamedComboBox(section);
    takeWheelOnlyWhenFocused(m_interval);
    m_interval->setObjectName(QStringLiteral("refreshIntervalPicker"));
    m_interval->setAccessibleName(QStringLiteral("Refresh every"));
    for (const IntervalChoice& choice : kIntervals)
        m_interval->addItem(QString::fromLatin1(choice.text), choice.minutes);
    // activated is emitted when the user picks an entry, not when showInterval() sets the index,
    // so showing the model's value does not write it back.
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_model.setRefreshIntervalMinutes(m_interval->itemData(index).toLongLong());
    });
    auto* intervalRow = new QFormLayout;
    intervalRow->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    intervalRow->addRow(QStringLiteral("Refresh every"), m_interval);
    section->addRow(intervalRow);

    m_launchAtLogin = new QCheckBox(QStringLiteral("Launch at login"), section);
    m_launchAtLogin->setObjectName(QStringLiteral("launchAtLoginSwitch"));
    // The box only asks; it shows what the model reports back, also after a failure.
    connect(m_launchAtLogin, &QCheckBox::clicked, &m_model, &AppModel::setLaunchAtLogin);
    section->addRow(m_launchAtLogin);

    m_trayGauge = new QCheckBox(QStringLiteral("Show remaining in the tray icon"), section);
    m_trayGauge->setObjectName(QStringLiteral("trayGaugeSwitch"));
    // clicked, unlike toggled, is not emitted by setChecked(), so showTrayGauge() does not set off
    // another call to the model.
    connect(m_trayGauge, &QCheckBox::clicked, &m_model, &AppModel::setShowsRemainingInTrayIcon);
    section->addRow(m_trayGauge);
    return section;
}

QWidget* SettingsView::alertsSection()
{
    auto* section = new FormSection(QStringLiteral("Alerts"), this);
    // The member pointer lets one helper serve all four switches. The helper captures by reference
    // because it runs only within this method; the click handler outlives the method and so copies
    // the pointer.
    const auto addSwitch = [&](const QString& text, const char* name, bool AlertSettings::*field) {
        auto* box = new QCheckBox(text, section);
        box->setObjectName(QLatin1String(name));
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            // The settings are read afresh at each click and written back whole, so a switch
            // changes its own field and keeps the current values of the others.
            AlertSettings settings = m_model.alertSettings();
            settings.*field = on;
            m_model.setAlertSettings(settings);
        });
        section->addRow(box);
        return box;
    };
    m_alertLowRemaining = addSwitch(QStringLiteral("When a limit runs low"),
                                    "alertLowRemainingSwitch", &AlertSettings::lowRemaining);
    m_alertRunsOut = addSwitch(QStringLiteral("When a limit will run out before it resets"),
                               "alertRunsOutSwitch", &AlertSettings::runsOut);
    m_alertCreditExpiry = addSwitch(QStringLiteral("When a reset credit is about to expire"),
                                    "alertCreditExpirySwitch", &AlertSettings::creditExpiry);
    m_alertWindowReset = addSwitch(QStringLiteral("When a limit that ran low has reset"),
                                   "alertWindowResetSwitch", &AlertSettings::windowReset);

    const auto addPercent = [&](const char* name, const QString& accessibleName,
                                qint64 AlertSettings::*field) {
        auto* box = new QSpinBox(section);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(accessibleName);
        // A new spin box holds 0, which this range moves to 1. Since valueChanged is connected
        // further down, that step does not reach the model.
        box->setRange(1, 99);
        box->setSuffix(QStringLiteral("% left"));
        takeWheelOnlyWhenFocused(box);
        // valueChanged is also emitted when showAlerts() calls setValue(). If the model holds 20
        // and the box moves from 10 to 20, the handler finds the field equal and stops; without
        // that test each display would write the settings again.
        connect(box, &QSpinBox::valueChanged, this, [this, field](int value) {
            AlertSettings settings = m_model.alertSettings();
            if (settings.*field == value)
                return;
            settings.*field = value;
            m_model.setAlertSettings(settings);
        });
        return box;
    };
    m_alertWarning = addPercent("alertWarningPercent", QStringLiteral("Warn at"),
                                &AlertSettings::warningPercent);
    m_alertCritical = addPercent("alertCriticalPercent", QStringLiteral("Warn again at"),
                                 &AlertSettings::criticalPercent);
    auto* thresholds = new QFormLayout;
    thresholds->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    thresholds->addRow(QStringLiteral("Warn at"), m_alertWarning);
    thresholds->addRow(QStringLiteral("Warn again at"), m_alertCritical);
    section->addRow(thresholds);
    return section;
}

QWidget* SettingsView::widgetDataSection()
{
    auto* section = new FormSection(QString(), this);
    m_refreshNow = new QPushButton(QStringLiteral("Refresh Now"), section);
    m_refreshNow->setObjectName(QStringLiteral("refreshNowButton"));
    connect(m_refreshNow, &QPushButton::clicked, &m_model, &AppModel::refresh);
    m_spinner = new ProgressSpinner(Palette::indigo(), 14, section);
    m_spinner->setObjectName(QStringLiteral("refreshSpinner"));

    // Kept as a member because showWidgetData() later inserts the age label into it.
    m_widgetDataRow = new QHBoxLayout;
    m_widgetDataRow->setSpacing(10);
    m_widgetDataRow->addWidget(new QLabel(QStringLiteral("Widget data"), section));
    m_widgetDataRow->addStretch();
    m_widgetDataRow->addWidget(m_refreshNow);
    m_widgetDataRow->addWidget(m_spinner);

    // The error line belongs to this row: no divider shows when there is no error.
    m_errorSlot = new QVBoxLayout;
    m_errorSlot->setSpacing(8);
    m_errorSlot->addLayout(m_widgetDataRow);
    section->addRow(m_errorSlot);
    return section;
}

void SettingsView::addAccountFolder()
{
    // If the chooser returns no folder, the model is not touched.
    if (const auto folder = FolderChooser::chooseFolder(window()))
        m_model.addAccountFolder(*folder);
}

void SettingsView::showCodexPath()
{
    // Each typed character comes back here when the model signals the new path. setText() would
    // then move the cursor to the end, even while the user edits the middle, so it is skipped when
    // the texts agree.
    if (m_path->text() != m_model.codexPath())
        m_path->setText(m_model.codexPath());
    static_cast<ProgramLabel*>(m_program)->showProgram(m_model.codexProgram());
}

// findData() compares the stored minutes: 15 gives index 2, while 10 is not found and gives -1,
// which clears the selection.
void SettingsView::showInterval()
{
    // A stored value that is not one of the choices shows no choice.
    m_interval->setCurrentIndex(m_interval->findData(m_model.refreshIntervalMinutes()));
}

void SettingsView::showLaunchAtLogin()
{
    m_launchAtLogin->setChecked(m_model.launchAtLoginEnabled());
}

void SettingsView::showTrayGauge()
{
    m_trayGauge->setChecked(m_model.showsRemainingInTrayIcon());
}

// The switches stay silent when set from here; the two spin boxes emit valueChanged, and their
// handlers stop at the comparison with the model.
void SettingsView::showAlerts()
{
    const AlertSettings& settings = m_model.alertSettings();
    m_alertLowRemaining->setChecked(settings.lowRemaining);
    m_alertRunsOut->setChecked(settings.runsOut);
    m_alertCreditExpiry->setChecked(settings.creditExpiry);
    m_alertWindowReset->setChecked(settings.windowReset);
    m_alertWarning->setValue(int(settings.warningPercent));
    m_alertCritical->setValue(int(settings.criticalPercent));
}

void SettingsView::showWidgetData()
{
    // The label is replaced, not updated, because its class depends on whether there is a
    // dashboard. Deleting a widget also takes it out of its layout, and on the first call the
    // pointer is null, which delete accepts.
    delete m_widgetDataStatus;
    const auto& dashboard = m_model.dashboard();
    QLabel* status = nullptr;
    if (dashboard) {
        status = new RelativeTimeLabel(QString(), dashboard->updatedAt, m_clock,
                                       RelativeTimeLabel::Updates::Live, this);
        setTextColor(status, secondaryColor(this));
    } else {
        status = styledLabel(QStringLiteral("Not fetched"), font(), secondaryColor(this), this);
    }
    status->setObjectName(QStringLiteral("widgetDataStatus"));
    m_widgetDataStatus = status;
    // The position is looked up after the old label has gone: title, stretch, then the button at
    // index 2. The new label takes that place and ends up just left of the button.
    m_widgetDataRow->insertWidget(m_widgetDataRow->indexOf(m_refreshNow), status);
}

void SettingsView::showRefreshing()
{
    m_refreshNow->setEnabled(!m_model.isRefreshing());
    m_spinner->setVisible(m_model.isRefreshing());
}

void SettingsView::showError()
{
    delete m_error;
    // Needed for the early return below: a pointer left over from the deleted label would be
    // deleted again on the next call.
    m_error = nullptr;
    const auto& message = m_model.errorMessage();
    if (!message)
        return;
    auto* error = new SymbolLabel(Symbol::WarningFilled, *message, captionFont(), kWarningOrange,
                                  m_errorSlot->parentWidget());
    error->setObjectName(QStringLiteral("settingsError"));
    m_error = error;
    m_errorSlot->addWidget(error);
}

// Replaces Qt's own focus chain, which follows the order in which widgets were created and would
// put account rows added later at the end. The result tells Qt whether the focus moved.
bool SettingsView::focusNextPrevChild(bool next)
{
    return focusNextControlInReadingOrder(this, next);
}

// The focused button has the first claim on the key. Escape closes the view only when it is a
// window of its own; embedded in another widget, it goes to the base class like the remaining
// keys, so that a parent can handle it.
void SettingsView::keyPressEvent(QKeyEvent* event)
{
    if (pressFocusedButton(this, event))
        return;
    if (event->key() == Qt::Key_Escape && isWindow()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
