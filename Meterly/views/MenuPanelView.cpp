/*
 * Assembles the tray panel and keeps it in step with the model. Model signals lead to three
 * methods that reread the model: showSyncState() for header and footer, showBody() for the cards
 * or the empty view, and showBanner() for the error line. m_empty and m_banner are rebuilt rather
 * than updated and may be null; a set m_empty also tells the signal handlers that the empty view
 * is showing. The model and the clock are held by reference and must outlive the panel.
 */
#include "MenuPanelView.h"

#include "AccessibleRole.h"
#include "AccountCardList.h"
#include "KeyboardNavigation.h"
#include "PanelFooter.h"
#include "PanelHeader.h"
#include "SymbolLabel.h"
#include "model/AppModel.h"
#include "visuals/EmptyLimitView.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

MenuPanelView::MenuPanelView(AppModel& model, const Clock& clock, QWidget* parent)
    : CodexAuroraBackground(parent)
    , m_model(model)
    , m_clock(clock)
    , m_header(new PanelHeader(clock, this))
    , m_cards(new AccountCardList(clock, this))
    , m_footer(new PanelFooter(this))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("menuPanelView"));
    setWindowTitle(QStringLiteral("Meterly"));
    setAccessibleRole(this, QAccessible::Window);
    setFixedWidth(kWidth);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Palette::textPrimary());
    colours.setColor(QPalette::Text, Palette::textPrimary());
    colours.setColor(QPalette::Highlight, Palette::periwinkle());
    setPalette(colours);

    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(15);
    m_column->addWidget(m_header);
    m_column->addWidget(m_cards);
    m_column->addWidget(m_footer);
    // The focus ring around the list is painted by the panel, so the panel has to hear when the
    // list gains or loses the focus.
    m_cards->installEventFilter(this);

    connect(m_footer, &PanelFooter::syncRequested, &m_model, &AppModel::refresh);
    connect(m_footer, &PanelFooter::accountsRequested, this, &MenuPanelView::accountsRequested);
    connect(m_footer, &PanelFooter::quitRequested, this, &MenuPanelView::quitRequested);

    // The callbacks capture a copy of the id, so they do not depend on `account` lasting beyond
    // this call. resetCreditUse() is read as the extras are made, so a later change reaches the
    // cards through the showBody() that resetCreditUseChanged triggers.
    m_cards->setCardExtras([this](const CodexAccountSnapshot& account) {
        const QString id = account.id;
        return AccountCardExtras{
            [this, id](const CodexLimitWindow& window) { return m_model.runsOutAt(id, window); },
            [this, id] { m_model.useResetCredit(id); }, m_model.resetCreditUse(id)};
    });
    // Queued: the change may come from a click inside a card that the rebuild replaces.
    connect(&m_model, &AppModel::resetCreditUseChanged, this, &MenuPanelView::showBody,
            Qt::QueuedConnection);
    // The start or end of a refresh alters the body only while the empty view stands, because its
    // text depends on isRefreshing(); cards already shown are not set again here.
    connect(&m_model, &AppModel::isRefreshingChanged, this, [this] {
        showSyncState();
        if (m_empty)
            showBody();
    });
    connect(&m_model, &AppModel::dashboardChanged, this, [this] {
        showSyncState();
        showBody();
        showBanner();
    });
    connect(&m_model, &AppModel::errorMessageChanged, this, [this] {
        if (m_empty)
            showBody();
        showBanner();
    });
    // A week change goes straight to the cards, without a pass through showBody().
    connect(&m_model, &AppModel::usageWeekOffsetChanged, this,
            [this] { m_cards->setWeekOffset(m_model.usageWeekOffset()); });

    showSyncState();
    showBody();
    showBanner();
}

void MenuPanelView::showSyncState()
{
    m_header->setSyncState(m_model.isRefreshing(), m_model.dashboard());
    m_footer->setRefreshing(m_model.isRefreshing());
}

void MenuPanelView::showBody()
{
    const auto& dashboard = m_model.dashboard();
    // Deleting the widget also takes it out of m_column. The pointer is cleared at once because
    // the signal handlers test it.
    delete m_empty;
    m_empty = nullptr;
    // A dashboard without accounts is treated like no dashboard at all.
    if (dashboard && !dashboard->accounts.isEmpty()) {
        m_cards->setDashboard(*dashboard, m_model.usageWeekOffset(),
                              [this](qint64 step) { m_model.moveUsageWeek(step); });
        m_cards->show();
        return;
    }
    m_cards->setDashboard({}, 0, {});
    m_cards->hide();
    // While a refresh runs, the syncing text wins over an error message; the default text appears
    // when there is neither.
    m_empty = new EmptyLimitView(
        m_model.isRefreshing()
            ? QStringLiteral("Syncing\u2026")
            : m_model.errorMessage().value_or(QStringLiteral("No account data yet")),
        std::nullopt, this);
    m_empty->setFixedHeight(kEmptyHeight);
    m_column->insertWidget(m_column->indexOf(m_cards) + 1, m_empty);
}

void MenuPanelView::showBanner()
{
    delete m_banner;
    m_banner = nullptr;
    const auto& message = m_model.errorMessage();
    // Without a dashboard the empty view is the place for the message, so a banner would repeat
    // it.
    if (!message || !m_model.dashboard())
        return;
    m_banner =
        new SymbolLabel(Symbol::WarningFilled, *message, captionFont(), Palette::amber(), this);
    m_banner->setObjectName(QStringLiteral("warningBanner"));
    m_column->insertWidget(m_column->indexOf(m_footer), m_banner);
}

bool MenuPanelView::event(QEvent* event)
{
    const bool handled = CodexAuroraBackground::event(event);
    // A window of its own follows its content's height; inside another widget the parent decides.
    if (event->type() == QEvent::LayoutRequest && isWindow())
        resize(kWidth, hasHeightForWidth() ? heightForWidth(kWidth) : sizeHint().height());
    return handled;
}

void MenuPanelView::showEvent(QShowEvent* event)
{
    CodexAuroraBackground::showEvent(event);
    m_model.syncUsageWeekOffset();
}

bool MenuPanelView::focusNextPrevChild(bool next)
{
    // Rows are built lazily, after the footer: the order they were made in is not the one seen.
    return focusNextControlInReadingOrder(this, next);
}

void MenuPanelView::keyPressEvent(QKeyEvent* event)
{
    if (!pressFocusedButton(this, event))
        CodexAuroraBackground::keyPressEvent(event);
}

void MenuPanelView::paintEvent(QPaintEvent* event)
{
    CodexAuroraBackground::paintEvent(event);
    if (!m_cards->hasFocus())
        return;
    // The list scrolls by keyboard; its ring sits in the panel's margin around it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    strokePath(painter,
               continuousRoundedRect(QRectF(m_cards->geometry()).adjusted(-4, -4, 4, 4), 12),
               withOpacity(Palette::periwinkle(), 0.6), 1);
}

bool MenuPanelView::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here: update() schedules the repaint that draws or clears the
    // ring, and the base class decides whether the event goes on to the list.
    if (watched == m_cards &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return CodexAuroraBackground::eventFilter(watched, event);
}
