/*
 * Places up to two account cards side by side. Each card stacks a header, a block for one limit
 * window and, below a stretch, a status line; an account without limits keeps only the header. The
 * helper functions return layouts without a parent, and the card's column takes them over together
 * with their widgets.
 */
#include "MultiAccountMediumView.h"

#include "AccountFreshness.h"
#include "AccountWidgetHeader.h"
#include "DisplayAccounts.h"
#include "SignalDot.h"
#include "WidgetFonts.h"
#include "WidgetLabels.h"
#include "shared/LocalizedText.h"
#include "visuals/CodexLimitTrack.h"
#include "visuals/Fonts.h"
#include "visuals/LimitTone.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The limits must have at least one window, because the first is taken unchecked; the card tests
// for that before calling.
QLayout* leastWindowBlock(const CodexLimitSnapshot& limits, const Clock& clock)
{
    const ShownWindows shown = windowsToShow(limits, 1);
    // This refers into `shown`, which therefore has to outlive every use of `window`.
    const CodexLimitWindow& window = shown.windows.first();
    const qint64 remaining = shownRemainingPercent(limits, window);
    auto* block = new QVBoxLayout;
    block->setSpacing(5);
    auto* heading = new QHBoxLayout;
    QLabel* title = oneLineLabel(window.title.toUpper(), tracked(microFont(), 0.8),
                                 Palette::textSecondary(), 0.85);
    title->setObjectName(QStringLiteral("windowTitle"));
    QLabel* percent =
        styledLabel(percentText(remaining), cardPercentFont(), limitTone(remaining).tone);
    percent->setObjectName(QStringLiteral("remainingPercent"));
    // The title and the percentage use different fonts, so aligning only their bottoms could leave
    // the baselines at different heights.
    alignBaselines({title, percent});
    heading->addWidget(title, 1, Qt::AlignBottom);
    heading->addWidget(percent, 0, Qt::AlignBottom);
    block->addLayout(heading);
    block->addWidget(new CodexLimitTrack(remaining, 5));

    QLabel* more = moreWindowsLabel(shown.more, tracked(microFont(), 0.45));
    // The label for further windows can be null. With no reset time either, the lower line is left
    // out, so the block does not end in an empty row with its spacing.
    if (!window.resetsAt && !more)
        return block;
    auto* under = new QHBoxLayout;
    if (window.resetsAt) {
        under->addWidget(
            oneLineLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                         tracked(microFont(), 0.45), Palette::textSecondary(), 0.85),
            1);
    } else {
        // The stretch stands in for the missing reset text and keeps the label for further windows
        // at the right edge.
        under->addStretch();
    }
    if (more)
        under->addWidget(more);
    block->addLayout(under);
    return block;
}

QLayout* statusLine(const CodexLimitSnapshot& limits, const AccountFreshness& freshness,
                    const Clock& clock)
{
    const QFont font = tracked(microFont(), 0.35);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    // When this returns true the line is already filled with the trouble, so the reset credits
    // must not be added after it.
    if (addTroubleTo(line, limits, freshness, font, clock.now()))
        return line;
    line->addWidget(new SignalDot(Palette::periwinkle()));
    line->addWidget(styledLabel(
        countedText(limits.resetCreditTotal(), QStringLiteral("RESET"), QStringLiteral("RESETS")),
        font, Palette::textSecondary()));
    line->addStretch();
    // The date is that of the first credit in the list. Nothing is sorted here, so it is the
    // earliest expiry only if the list arrives in that order.
    if (!limits.resetCredits.isEmpty() && limits.resetCredits.first().expiresAt) {
        line->addWidget(styledLabel(
            shortMonthDayText(*limits.resetCredits.first().expiresAt, *currentCalendar()), font,
            Palette::textSecondary()));
    }
    return line;
}

} // namespace

CompactAccountCard::CompactAccountCard(const CodexAccountSnapshot& account,
                                       const CodexDashboardSnapshot& dashboard, const Clock& clock,
                                       QWidget* parent)
    : CodexGlassCard(16, parent)
{
    setObjectName(QStringLiteral("compactAccountCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(9);
    column->addLayout(new AccountWidgetHeader(account, true));
    if (account.limits) {
        if (!account.limits->windows.isEmpty())
            column->addLayout(leastWindowBlock(*account.limits, clock));
        // The stretch pushes the status line to the bottom, so it sits at the same height on both
        // cards even if their blocks differ.
        column->addStretch();
        column->addLayout(
            statusLine(*account.limits, freshnessOf(account, dashboard, clock.now()), clock));
    } else {
        column->addStretch();
    }
}

MultiAccountMediumView::MultiAccountMediumView(const CodexDashboardSnapshot& dashboard,
                                               const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("multiAccountMediumView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Equal stretch factors give two cards the same share of the width.
    for (const CodexAccountSnapshot& account : displayAccounts(dashboard, 2))
        row->addWidget(new CompactAccountCard(account, dashboard, clock), 1);
}
