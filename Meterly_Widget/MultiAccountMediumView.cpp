#include "MultiAccountMediumView.h"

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

QLayout* firstWindowBlock(const CodexLimitWindow& window, const Clock& clock)
{
    const qint64 remaining = remainingPercent(window);
    auto* block = new QVBoxLayout;
    block->setSpacing(5);
    auto* heading = new QHBoxLayout;
    QLabel* title =
        oneLineLabel(window.title.toUpper(), tracked(microFont(), 0.8), Palette::textSecondary());
    QLabel* percent =
        styledLabel(percentText(remaining), cardPercentFont(), limitTone(remaining).tone);
    percent->setObjectName(QStringLiteral("remainingPercent"));
    alignBaselines({title, percent});
    heading->addWidget(title, 1, Qt::AlignBottom);
    heading->addWidget(percent, 0, Qt::AlignBottom);
    block->addLayout(heading);
    block->addWidget(new CodexLimitTrack(remaining, 5));
    if (window.resetsAt) {
        block->addWidget(
            styledLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                        tracked(microFont(), 0.45), Palette::textSecondary()));
    }
    return block;
}

QLayout* statusLine(const CodexLimitSnapshot& limits)
{
    const QFont font = tracked(microFont(), 0.35);
    auto* line = new QHBoxLayout;
    line->setSpacing(5);
    if (limits.blocked) {
        line->addWidget(new SignalDot(Palette::coral()));
        line->addWidget(blockReasonLabel(*limits.blocked, font), 1);
        return line;
    }
    line->addWidget(new SignalDot(Palette::periwinkle()));
    line->addWidget(
        styledLabel(QString::number(limits.resetCreditTotal()) + QStringLiteral(" RESET"), font,
                    Palette::textSecondary()));
    line->addStretch();
    if (!limits.resetCredits.isEmpty() && limits.resetCredits.first().expiresAt) {
        line->addWidget(styledLabel(
            shortMonthDayText(*limits.resetCredits.first().expiresAt, *currentCalendar()), font,
            Palette::textSecondary()));
    }
    return line;
}

} // namespace

CompactAccountCard::CompactAccountCard(const CodexAccountSnapshot& account, const Clock& clock,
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
            column->addLayout(firstWindowBlock(account.limits->windows.first(), clock));
        column->addStretch();
        column->addLayout(statusLine(*account.limits));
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
    for (const CodexAccountSnapshot& account : displayAccounts(dashboard, 2))
        row->addWidget(new CompactAccountCard(account, clock), 1);
}
