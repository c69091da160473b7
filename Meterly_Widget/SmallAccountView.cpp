/*
 * Stacks a header, the figures of one limit window and a status line, with stretches that keep the
 * figures midway between the other two. The constructor first checks that there are limits with at
 * least one window, as remainingBlock reads the first window without a test of its own. Otherwise
 * it shows the account's error message, or "No limits", and builds nothing more. The status line
 * lets addTroubleTo speak first and shows credits only when that adds nothing.
 */
#include "SmallAccountView.h"

#include "AccountFreshness.h"
#include "AccountWidgetHeader.h"
#include "DisplayAccounts.h"
#include "SignalDot.h"
#include "WidgetFonts.h"
#include "WidgetLabels.h"
#include "shared/LocalizedText.h"
#include "visuals/CodexLimitTrack.h"
#include "visuals/EmptyLimitView.h"
#include "visuals/Fonts.h"
#include "visuals/LimitTone.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Needs limits with at least one window, since first() on an empty list is undefined. The one
// percentage read here feeds the figure, its colour and the track, so the three agree.
QLayout* remainingBlock(const CodexLimitSnapshot& limits, const Clock& clock)
{
    const ShownWindows shown = windowsToShow(limits, 1);
    const CodexLimitWindow& window = shown.windows.first();
    const qint64 remaining = shownRemainingPercent(limits, window);
    auto* block = new QVBoxLayout;
    block->setSpacing(4);

    auto* figure = new QHBoxLayout;
    figure->setSpacing(5);
    QLabel* percent =
        oneLineLabel(percentText(remaining), smallPercentFont(), limitTone(remaining).tone, 0.8);
    percent->setObjectName(QStringLiteral("remainingPercent"));
    QLabel* left =
        styledLabel(QStringLiteral("LEFT"), tracked(microFont(), 0.8), Palette::textSecondary());
    // The two fonts differ in size, so aligning the label bottoms alone would leave "LEFT" off the
    // figure's baseline. The call works together with Qt::AlignBottom on both labels below.
    alignBaselines({percent, left});
    figure->addWidget(percent, 0, Qt::AlignBottom);
    figure->addWidget(left, 0, Qt::AlignBottom);
    figure->addStretch();
    block->addLayout(figure);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    QLabel* title = oneLineLabel(window.title.toUpper(), tracked(microFont(), 1.0),
                                 Palette::textSecondary(), 0.85);
    title->setObjectName(QStringLiteral("windowTitle"));
    // The title takes the spare width, which puts the count of further windows at the right end.
    titleRow->addWidget(title, 1);
    if (QLabel* more = moreWindowsLabel(shown.more, tracked(microFont(), 0.5)))
        titleRow->addWidget(more);
    block->addLayout(titleRow);
    block->addWidget(new CodexLimitTrack(remaining, 6));
    // A window without a reset time gets no such line, and the block is then shorter.
    if (window.resetsAt) {
        block->addWidget(
            oneLineLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                         tracked(microFont(), 0.35), Palette::textSecondary(), 0.85));
    }
    return block;
}

QLayout* statusLine(const CodexLimitSnapshot& limits, const AccountFreshness& freshness,
                    const Clock& clock)
{
    const QFont font = tracked(microFont(), 0.45);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    // On true the line already holds its dot and its text, so adding the credits as well would
    // give it a second dot.
    if (addTroubleTo(line, limits, freshness, font, clock.now()))
        return line;
    // If there is no lowest percentage, the dot takes the tone of a full 100.
    line->addWidget(new SignalDot(limitTone(lowestRemainingPercent(limits).value_or(100)).tone));
    const qint64 credits = limits.resetCreditTotal();
    // A total of 0 reads "SYNCED"; any other total is shown as a counted text built from the
    // singular or plural word.
    line->addWidget(styledLabel(
        credits == 0 ? QStringLiteral("SYNCED")
                     : countedText(credits, QStringLiteral("CREDIT"), QStringLiteral("CREDITS")),
        font, Palette::textSecondary()));
    line->addStretch();
    // The emptiness test has to come before first(). The date is that of the first credit alone,
    // set at the right end by the stretch.
    if (!limits.resetCredits.isEmpty() && limits.resetCredits.first().expiresAt) {
        line->addWidget(oneLineLabel(
            shortMonthDayText(*limits.resetCredits.first().expiresAt, *currentCalendar()), font,
            Palette::textSecondary()));
    }
    return line;
}

} // namespace

SmallAccountView::SmallAccountView(const CodexAccountSnapshot& account,
                                   const CodexDashboardSnapshot& dashboard, const Clock& clock,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smallAccountView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Tight enough that the big percentage keeps its whole line height in the small family.
    column->setSpacing(7);
    column->addLayout(new AccountWidgetHeader(account, true));

    // The order matters: windows may be read only once limits are known to exist.
    if (!account.limits || account.limits->windows.isEmpty()) {
        column->addWidget(
            new EmptyLimitView(account.errorMessage.value_or(QStringLiteral("No limits"))));
        return;
    }
    column->addStretch();
    column->addLayout(remainingBlock(*account.limits, clock));
    column->addStretch();
    column->addLayout(
        statusLine(*account.limits, freshnessOf(account, dashboard, clock.now()), clock));
}
