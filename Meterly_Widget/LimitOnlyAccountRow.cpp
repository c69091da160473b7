/*
 * Lays out one account as a card: the header row, then either a notice that limits are missing, or
 * a line of notes and the bars. The constructor builds it from top to bottom out of the helpers
 * here, which return unparented layouts and widgets for the card's column to adopt. headerRow()
 * also hands back the plan chip, whose width resizeEvent() limits whenever the card changes size.
 */
#include "LimitOnlyAccountRow.h"

#include "AccountFreshness.h"
#include "AccountWidgetHeader.h"
#include "DisplayAccounts.h"
#include "WidgetLabels.h"
#include "WidgetShapes.h"
#include "shared/LocalizedText.h"
#include "visuals/AccessibleElement.h"
#include "visuals/CodexLimitTrack.h"
#include "visuals/Fonts.h"
#include "visuals/LimitTone.h"
#include "visuals/LineLimitedLabel.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The most of the header row the plan may take: the account's name keeps the rest.
constexpr qreal kPlanShare = 0.35;
// How many lines an error may take in place of the bars.
constexpr int kErrorLines = 3;
constexpr int kDenseErrorLines = 2;

// Writes `planChip` only when the account has a plan; otherwise the caller's pointer keeps its
// value, so it must start out null.
QLayout* headerRow(const CodexAccountSnapshot& account, bool dense, QWidget** planChip)
{
    auto* row = new QHBoxLayout;
    // The compact header leaves out the block's reason, which notesLine() shows instead. With the
    // row's only stretch, the name takes the width that the count and the plan leave.
    row->addLayout(new AccountWidgetHeader(account, true), 1);
    if (!account.limits)
        return row;
    // A total of 0 shows no count; 2 reads "2 CR" in a dense row and is written out otherwise.
    if (const qint64 credits = account.limits->resetCreditTotal(); credits > 0) {
        QLabel* count = styledLabel(
            dense ? QString::number(credits) + QStringLiteral(" CR")
                  : countedText(credits, QStringLiteral("CREDIT"), QStringLiteral("CREDITS")),
            tracked(microFont(), 0.35), Palette::textSecondary());
        count->setObjectName(QStringLiteral("creditCount"));
        row->addWidget(count);
    }
    if (const auto plan = account.limits->planLabel()) {
        *planChip = new PlanChip(*plan);
        row->addWidget(*planChip);
    }
    return row;
}

// Stands in for the bars of an account without limits: its error if it has one, else "No limit
// data".
QWidget* missingLimits(const CodexAccountSnapshot& account, bool dense)
{
    auto* notice = new QWidget;
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    // Kept at the top, so the symbol stays beside the first line when the message wraps.
    row->addWidget(new SymbolView(Symbol::Warning, Palette::amber(), captionFont().pixelSize()), 0,
                   Qt::AlignTop);
    auto* message =
        new LineLimitedLabel(account.errorMessage.value_or(QStringLiteral("No limit data")),
                             dense ? kDenseErrorLines : kErrorLines);
    message->setFont(captionFont());
    setTextColor(message, Palette::amber());
    message->setObjectName(QStringLiteral("limitsMissing"));
    row->addWidget(message, 1);
    return notice;
}

// What is wrong with the data and why the server blocks the account, on one line so that three
// rows keep their height; absent when neither applies.
QLayout* notesLine(const CodexLimitSnapshot& limits, const AccountFreshness& freshness,
                   const Clock& clock)
{
    // Null tells the caller to add nothing, so a fresh, unblocked account spends no height or
    // spacing on an empty line.
    if (freshness.isFresh() && !limits.blocked)
        return nullptr;
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    // For data both failed and stale, an unblocked account reads "SYNC FAILED · STALE · 3 hr.
    // ago", a blocked one "STALE · 3 hr. ago" followed by the reason.
    if (!freshness.isFresh()) {
        // Beside a block, the shorter warning keeps the data's age in view.
        QLabel* warning = oneLineLabel(
            freshnessWarning(freshness, clock.now(),
                             limits.blocked ? FreshnessWords::Short : FreshnessWords::Full),
            microFont(), Palette::amber(), 0.85);
        warning->setObjectName(QStringLiteral("freshnessWarning"));
        // The warning keeps its natural width here, and the reason, added with stretch 1, gets
        // what remains. Without a block the warning has the whole line.
        if (limits.blocked)
            warning->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(warning, limits.blocked ? 0 : 1);
    }
    if (limits.blocked)
        line->addWidget(blockReasonLabel(*limits.blocked, microFont()), 1);
    return line;
}

// "Weekly, 29 percent remaining; 5-hour, 92 percent remaining; 2 more limits"
QString barsName(const ShownWindows& shown)
{
    QStringList parts;
    for (const CodexLimitWindow& window : shown.windows) {
        parts.append(window.title + QStringLiteral(", ") +
                     QString::number(remainingPercent(window)) +
                     QStringLiteral(" percent remaining"));
    }
    if (shown.more > 0)
        parts.append(
            countedText(shown.more, QStringLiteral("more limit"), QStringLiteral("more limits")));
    return parts.join(QStringLiteral("; "));
}

// The account must have limits, since they are dereferenced unchecked; the constructor calls this
// only after testing for them.
QWidget* limitBars(const CodexAccountSnapshot& account, bool dense, const Clock& clock)
{
    // At most two windows get a bar; the others are only counted in `more`, which both the label
    // and the spoken text use.
    const ShownWindows shown = windowsToShow(*account.limits, 2);
    auto* bars = new QWidget;
    bars->setObjectName(QStringLiteral("limitBars"));
    auto* row = new QHBoxLayout(bars);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    // Equal stretch gives the bars equal shares of the row. Dense rows leave out the reset times
    // to save a line.
    for (const CodexLimitWindow& window : shown.windows)
        row->addWidget(new CompactLimitBar(window, !dense, clock), 1);
    // The label may be null, in which case the bars fill the row alone.
    if (QLabel* more = moreWindowsLabel(shown.more, tracked(microFont(), 0.35)))
        row->addWidget(more, 0, Qt::AlignTop);
    // One element to a screen reader, named after the account: not loose titles and numbers.
    presentAsOneAccessibleElement(bars, account.displayName() + QStringLiteral(" limits: ") +
                                            barsName(shown));
    return bars;
}

} // namespace

CompactLimitBar::CompactLimitBar(const CodexLimitWindow& window, bool showsReset,
                                 const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("compactLimitBar"));
    const qint64 remaining = remainingPercent(window);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);

    auto* heading = new QHBoxLayout;
    QLabel* title = oneLineLabel(window.title.toUpper(), tracked(microFont(), 0.65),
                                 Palette::textSecondary(), 0.85);
    title->setObjectName(QStringLiteral("barTitle"));
    QLabel* percent = styledLabel(percentText(remaining), microFont(), limitTone(remaining).tone);
    percent->setObjectName(QStringLiteral("barPercent"));
    // The two labels can differ in height, so their baselines are matched; both are then placed at
    // the bottom of the heading to keep that match.
    alignBaselines({title, percent});
    // Only the title stretches: a long one shrinks or elides, while the percentage keeps its full
    // width.
    heading->addWidget(title, 1, Qt::AlignBottom);
    heading->addWidget(percent, 0, Qt::AlignBottom);
    column->addLayout(heading);
    column->addWidget(new CodexLimitTrack(remaining, 5));
    // The reset line needs both the caller's wish and a known time; otherwise the bar ends with
    // its track.
    if (showsReset && window.resetsAt) {
        column->addWidget(
            styledLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                        tracked(microFont(), 0.35), Palette::textSecondary()));
    }
}

LimitOnlyAccountRow::LimitOnlyAccountRow(const CodexAccountSnapshot& account,
                                         const CodexDashboardSnapshot& dashboard, bool dense,
                                         const Clock& clock, QWidget* parent)
    : CodexGlassCard(15, parent)
{
    setObjectName(QStringLiteral("limitOnlyAccountRow"));
    auto* column = new QVBoxLayout(this);
    // Dense rows are as tight as three rows with a note each need beside the token panel.
    const int padding = dense ? 6 : 9;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(dense ? 3 : 6);
    // Sets m_planChip when there is a plan; resizeEvent() relies on it being null otherwise.
    column->addLayout(headerRow(account, dense, &m_planChip));
    // From here on the limits are known to exist, as the helpers below require.
    if (!account.limits) {
        column->addWidget(missingLimits(account, dense));
        return;
    }
    if (QLayout* notes =
            notesLine(*account.limits, freshnessOf(account, dashboard, clock.now()), clock))
        column->addLayout(notes);
    // Limits may come without windows; the card then ends after the header and any notes.
    if (!account.limits->windows.isEmpty())
        column->addWidget(limitBars(account, dense, clock));
}

void LimitOnlyAccountRow::resizeEvent(QResizeEvent* event)
{
    CodexGlassCard::resizeEvent(event);
    if (!m_planChip)
        return;
    // The share is taken from the card's contents, the layout's padding included, and rounded
    // down: 310 px allow 0.35 × 310 = 108.5, so 108 px. It is a maximum only, so a short plan
    // stays narrower.
    m_planChip->setMaximumWidth(int(kPlanShare * contentsRect().width()));
    // Applies the new maximum at once; otherwise the row would keep the old widths until the
    // posted layout request arrives.
    layout()->activate();
}
