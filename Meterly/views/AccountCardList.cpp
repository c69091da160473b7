#include "AccountCardList.h"

#include "AccessibleRole.h"
#include "AccountMenuCard.h"
#include "DashboardSectionLabel.h"
#include "LazyRow.h"
#include "MenuUsagePulseSection.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 12;

// Rough heights of unbuilt rows, so that the list has about the right length before it is built.
int estimatedCardHeight(const CodexAccountSnapshot& account)
{
    if (!account.limits || account.limits->windows.isEmpty())
        return 110;
    const qint64 credits = account.limits->resetCreditTotal();
    const int windowRows = int(std::min<qsizetype>((account.limits->windows.size() + 1) / 2, 100));
    return 100 + 60 * windowRows + (account.errorMessage ? 20 : 0) +
           (credits > 0 ? 42 + 23 * int(std::min<qint64>(credits, 1000)) : 0);
}

int estimatedUsageSectionHeight(const CodexDashboardSnapshot& dashboard)
{
    const auto withUsage =
        std::count_if(dashboard.accounts.cbegin(), dashboard.accounts.cend(),
                      [](const auto& account) { return account.hasUsageBuckets(); });
    return 4 + 50 + 162 * int(withUsage);
}

} // namespace

AccountCardList::AccountCardList(const Clock& clock, QWidget* parent)
    : QScrollArea(parent)
    , m_clock(clock)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
    , m_sectionLabel(new DashboardSectionLabel(QStringLiteral("USAGE LIMITS"),
                                               QStringLiteral("LIVE CAPACITY"), Symbol::Gauge,
                                               m_content))
{
    setObjectName(QStringLiteral("accountCardList"));
    // The first stop of the panel's Tab order once the list scrolls: a reader names what it holds.
    setAccessibleName(QStringLiteral("Usage limits"));
    setAccessibleRole(this, QAccessible::Grouping);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The keyboard scrolls the list only when there is something to scroll to.
    setFocusPolicy(Qt::NoFocus);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        setFocusPolicy(maximum > 0 ? Qt::StrongFocus : Qt::NoFocus);
    });

    m_content->setObjectName(QStringLiteral("accountCardListContent"));
    m_column->setContentsMargins(0, 2, 0, 2);
    m_column->setSpacing(kSpacing);
    m_column->addWidget(m_sectionLabel);
    setWidget(m_content);
    // The aurora behind the panel shows through.
    m_content->setAutoFillBackground(false);
    m_content->installEventFilter(this);
}

AccountCardList::~AccountCardList() = default;

void AccountCardList::setDashboard(const CodexDashboardSnapshot& dashboard, qint64 weekOffset,
                                   std::function<void(qint64)> moveWeek)
{
    m_dashboard = dashboard;
    m_weekOffset = weekOffset;
    m_moveWeek = std::move(moveWeek);
    m_rows.clear();
    m_usageRow = nullptr;

    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        addRow(estimatedCardHeight(account), [this, account](QWidget* parent) {
            AccountCardExtras extras = m_cardExtras ? m_cardExtras(account) : AccountCardExtras();
            extras.isStale = [this](double fetchedAt) {
                return m_dashboard.isStale(fetchedAt, m_clock.now());
            };
            extras.heardOutcomes = &m_heardOutcomes;
            auto* card = new AccountMenuCard(account, m_clock, parent, extras);
            setAccessibleRole(card, QAccessible::Grouping);
            return card;
        });
    }
    if (dashboard.hasUsageData()) {
        addRow(estimatedUsageSectionHeight(dashboard), [this](QWidget* parent) -> QWidget* {
            auto* holder = new QWidget(parent);
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 4, 0, 0);
            column->addWidget(
                new MenuUsagePulseSection(m_dashboard, m_weekOffset, m_moveWeek, m_clock, holder));
            return holder;
        });
        m_usageRow = m_rows.back().get();
    }

    buildVisibleRows();
    updateGeometry();
}

void AccountCardList::addRow(int estimatedHeight, std::function<QWidget*(QWidget*)> build)
{
    m_rows.push_back(std::make_unique<LazyRow>(m_column, estimatedHeight, std::move(build)));
}

void AccountCardList::setCardExtras(
    std::function<AccountCardExtras(const CodexAccountSnapshot&)> extras)
{
    m_cardExtras = std::move(extras);
}

void AccountCardList::setWeekOffset(qint64 weekOffset)
{
    m_weekOffset = weekOffset;
    if (MenuUsagePulseSection* section = usageSection())
        section->setWeekOffset(weekOffset);
}

MenuUsagePulseSection* AccountCardList::usageSection() const
{
    if (!m_usageRow || !m_usageRow->isBuilt())
        return nullptr;
    return m_usageRow->content()->findChild<MenuUsagePulseSection*>();
}

void AccountCardList::buildVisibleRows()
{
    m_checkQueued = false;
    // Rows are placed from their own heights rather than their geometry, which is stale until
    // the layout has run (and new rows all sit at the top until then).
    const QMargins margins = m_column->contentsMargins();
    int top = margins.top() + m_sectionLabel->sizeHint().height() + kSpacing;
    const int shownTop = verticalScrollBar()->value();
    const int near = kMaximumHeight;
    // Far rows are let go only well outside the band that builds them, so rows do not flicker
    // between the two.
    const int far = 3 * kMaximumHeight;
    for (const auto& row : m_rows) {
        const int bottom = top + row->height();
        if (bottom >= shownTop - near && top <= shownTop + kMaximumHeight + near)
            row->build();
        else if (bottom < shownTop - far || top > shownTop + kMaximumHeight + far)
            row->release();
        top = bottom + kSpacing;
    }
}

bool AccountCardList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // Built rows take their real heights; look again once the layout has settled.
        if (!m_checkQueued) {
            m_checkQueued = true;
            QMetaObject::invokeMethod(this, &AccountCardList::buildVisibleRows,
                                      Qt::QueuedConnection);
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void AccountCardList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    buildVisibleRows();
}

void AccountCardList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    buildVisibleRows();
}

QSize AccountCardList::sizeHint() const
{
    const QSize content = m_content->sizeHint();
    int height = content.height();
    // Wrapped texts (a card's two-line error) need more than their one-line hint.
    const int width = viewport()->width();
    if (m_content->hasHeightForWidth() && testAttribute(Qt::WA_Resized) && width > 0)
        height = std::max(height, m_content->heightForWidth(width));
    return {content.width(), std::min(height, kMaximumHeight)};
}

QSize AccountCardList::minimumSizeHint() const
{
    // On a short screen the list gives way and scrolls, so the header and footer stay in view.
    return {0, std::min(m_content->minimumSizeHint().height(), kMinimumHeight)};
}
