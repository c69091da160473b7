/*
 * Builds a row of account column, rule and rings, with the next credit's expiry as an optional
 * last column. The constructor adds up the width the rings' texts need, and resizeEvent compares
 * the row's width with that sum to decide where the expiry goes. placeNextCredit then moves the
 * one expiry widget between the row and the account column and records its place. Without limits,
 * or without an expiry on the first credit, m_nextCredit stays null and resizing changes nothing.
 */
#include "SingleAccountMediumView.h"

#include "AccountFreshness.h"
#include "AccountWidgetHeader.h"
#include "LimitRing.h"
#include "SignalDot.h"
#include "WidgetLabels.h"
#include "WidgetShapes.h"
#include "shared/LocalizedText.h"
#include "visuals/EmptyLimitView.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The widths and row spacing here are used both to build the row and in resizeEvent's sum. A gap
// or column added to the row has to be added to that sum too.
constexpr int kAccountColumnWidth = 105;
constexpr int kNextCreditColumnWidth = 72;
constexpr int kRowSpacing = 16;
constexpr int kRingSpacing = 18;

// "UPDATED 4 min. ago" while the data is fresh, else what is wrong with it, in amber.
QLabel* ageLabel(const CodexLimitSnapshot& limits, const AccountFreshness& freshness,
                 const Clock& clock)
{
    const bool fresh = freshness.isFresh();
    QLabel* age = styledLabel(
        fresh ? QStringLiteral("UPDATED ") + relativeTimeText(limits.fetchedAt, clock.now())
              : freshnessWarning(freshness, clock.now(), FreshnessWords::Full),
        tracked(microFont(), 0.5), fresh ? Palette::textSecondary() : Palette::amber());
    age->setObjectName(QStringLiteral("updatedAge"));
    age->setWordWrap(true);
    return age;
}

QWidget* accountColumn(const CodexAccountSnapshot& account, const AccountFreshness& freshness,
                       const Clock& clock, QWidget* view)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("accountColumn"));
    column->setFixedWidth(kAccountColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // The column fits the glyph tightly; its glow is drawn in the view.
    stack->addLayout(new AccountWidgetHeader(account, false, view));
    // The stretch keeps the header at the top and pushes the badge and age to the bottom. An
    // expiry column moved here later is appended below the age.
    stack->addStretch();
    if (account.limits) {
        stack->addWidget(new CreditBadge(account.limits->resetCreditTotal()), 0, Qt::AlignLeft);
        stack->addWidget(ageLabel(*account.limits, freshness, clock));
    }
    return column;
}

QWidget* nextCreditColumn(double expiresAt, const Clock& clock)
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("nextCreditColumn"));
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    QLabel* title = styledLabel(QStringLiteral("NEXT CREDIT"), tracked(microFont(), 0.8),
                                Palette::textSecondary());
    title->setWordWrap(true);
    stack->addWidget(title);
    QLabel* expiry =
        styledLabel(relativeTimeText(expiresAt, clock.now()), bodyFont(), Palette::textPrimary());
    // Two lines at most: the phrase is short, the column narrow.
    expiry->setWordWrap(true);
    // Word wrap alone sets no limit on the lines, so the cap is computed from the label's own
    // font: with a line spacing of 15 it is 30.
    expiry->setMaximumHeight(2 * expiry->fontMetrics().lineSpacing());
    stack->addWidget(expiry);
    return column;
}

} // namespace

SingleAccountMediumView::SingleAccountMediumView(const CodexAccountSnapshot& account,
                                                 const CodexDashboardSnapshot& dashboard,
                                                 const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("singleAccountMediumView"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kRowSpacing);
    m_accountColumn =
        accountColumn(account, freshnessOf(account, dashboard, clock.now()), clock, this);
    m_row->addWidget(m_accountColumn);
    m_row->addWidget(new HairlineRule);

    // Returning here leaves m_nextCredit null, which resizeEvent takes as nothing to place.
    if (!account.limits) {
        m_row->addWidget(
            new EmptyLimitView(account.errorMessage.value_or(QStringLiteral("No limits"))), 1);
        return;
    }
    auto* rings = new QHBoxLayout;
    rings->setSpacing(kRingSpacing);
    const ShownWindows shown = windowsToShow(*account.limits, 2);
    for (const CodexLimitWindow& window : shown.windows) {
        auto* ring = new LimitRing(window, true, clock);
        // A gap is counted only from the second ring on: two rings that need 90 each give 90, then
        // 90 + 18 + 90 = 198.
        m_ringsWholeTextWidth +=
            ring->wholeTextWidth() + (m_ringsWholeTextWidth > 0 ? kRingSpacing : 0);
        rings->addWidget(ring, 1);
    }
    // The label is nullptr when no windows are left over, and then neither it nor its gap counts
    // towards the width.
    if (QLabel* more = moreWindowsLabel(shown.more, tracked(microFont(), 0.5))) {
        rings->addWidget(more, 0, Qt::AlignTop);
        m_ringsWholeTextWidth += kRingSpacing + more->sizeHint().width();
    }
    m_row->addLayout(rings, 1);

    const auto& credits = account.limits->resetCredits;
    // Only the first credit is looked at: if it has no expiry, no column is made, even if a later
    // credit has one.
    if (!credits.isEmpty() && credits.first().expiresAt) {
        m_nextCreditRule = new HairlineRule;
        m_nextCredit = nextCreditColumn(*credits.first().expiresAt, clock);
        m_row->addWidget(m_nextCreditRule);
        // The final width is not known yet, so the column starts beside the rings and resizeEvent
        // moves it if the row turns out too narrow.
        placeNextCredit(true);
    }
}

void SingleAccountMediumView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_nextCredit)
        return;
    // Beside the rings only when they keep the width their texts need; else under the account.
    const int besideWidth = kAccountColumnWidth + 2 * kRowSpacing + 1 + m_ringsWholeTextWidth +
                            2 * kRowSpacing + 1 + kNextCreditColumnWidth;
    // Four gaps of 16, two rules of 1 and the columns of 105 and 72 make 243. Rings that need 198
    // therefore keep the expiry beside them from a width of 441, and at 440 it goes under the
    // account.
    const bool beside = contentsRect().width() >= besideWidth;
    if (beside == m_nextCreditBeside)
        return;
    placeNextCredit(beside);
    // The row was already laid out for this size with the column where it was.
    m_accountColumn->layout()->activate();
    // The inner column is laid out first, then the row that holds it, so both have their new
    // places before this event ends.
    m_row->activate();
}

void SingleAccountMediumView::placeNextCredit(bool beside)
{
    // The optional is empty before the first call and so equals neither true nor false: the
    // constructor's call always does the placing. Later calls with the same place do nothing.
    if (m_nextCreditBeside == beside)
        return;
    m_nextCreditBeside = beside;
    if (beside) {
        m_nextCredit->setFixedWidth(kNextCreditColumnWidth);
        m_row->addWidget(m_nextCredit, 0, Qt::AlignVCenter);
    } else {
        m_nextCredit->setFixedWidth(kAccountColumnWidth);
        // accountColumn() gives this widget a QVBoxLayout, which is what makes the cast valid.
        // Adding the widget here also takes it out of the row and makes the column its parent.
        static_cast<QBoxLayout*>(m_accountColumn->layout())->addWidget(m_nextCredit);
    }
    // The rule stays in the row for good. While hidden it takes neither width nor spacing, so the
    // rings get that room.
    m_nextCreditRule->setVisible(beside);
    // A change of parent hides a widget, so it has to be shown again. This comes after addWidget,
    // which gives it a parent, as a widget without one would open as a window.
    m_nextCredit->show();
}
