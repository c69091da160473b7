#include "SmallAccountView.h"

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

QLayout* remainingBlock(const CodexLimitWindow& window, const Clock& clock)
{
    const qint64 remaining = remainingPercent(window);
    auto* block = new QVBoxLayout;
    block->setSpacing(4);

    auto* figure = new QHBoxLayout;
    figure->setSpacing(5);
    QLabel* percent =
        oneLineLabel(percentText(remaining), smallPercentFont(), limitTone(remaining).tone, 0.8);
    percent->setObjectName(QStringLiteral("remainingPercent"));
    QLabel* left =
        styledLabel(QStringLiteral("LEFT"), tracked(microFont(), 0.8), Palette::textSecondary());
    alignBaselines({percent, left});
    figure->addWidget(percent, 0, Qt::AlignBottom);
    figure->addWidget(left, 0, Qt::AlignBottom);
    figure->addStretch();
    block->addLayout(figure);

    block->addWidget(
        styledLabel(window.title.toUpper(), tracked(microFont(), 1.0), Palette::textSecondary()));
    block->addWidget(new CodexLimitTrack(remaining, 6));
    if (window.resetsAt) {
        block->addWidget(
            styledLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                        tracked(microFont(), 0.35), Palette::textSecondary()));
    }
    return block;
}

QLayout* statusLine(const CodexLimitSnapshot& limits)
{
    const QFont font = tracked(microFont(), 0.45);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    if (limits.blocked) {
        line->addWidget(new SignalDot(Palette::coral()));
        line->addWidget(blockReasonLabel(*limits.blocked, font), 1);
        return line;
    }
    line->addWidget(new SignalDot(limitTone(remainingPercent(limits.windows.first())).tone));
    const qint64 credits = limits.resetCreditTotal();
    line->addWidget(styledLabel(
        credits == 0 ? QStringLiteral("SYNCED")
                     : countedText(credits, QStringLiteral("CREDIT"), QStringLiteral("CREDITS")),
        font, Palette::textSecondary()));
    line->addStretch();
    if (!limits.resetCredits.isEmpty() && limits.resetCredits.first().expiresAt) {
        line->addWidget(oneLineLabel(
            shortMonthDayText(*limits.resetCredits.first().expiresAt, *currentCalendar()), font,
            Palette::textSecondary()));
    }
    return line;
}

} // namespace

SmallAccountView::SmallAccountView(const CodexAccountSnapshot& account, const Clock& clock,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smallAccountView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Tight enough that the big percentage keeps its whole line height in the small family.
    column->setSpacing(7);
    column->addLayout(new AccountWidgetHeader(account, true));

    if (!account.limits || account.limits->windows.isEmpty()) {
        column->addWidget(
            new EmptyLimitView(account.errorMessage.value_or(QStringLiteral("No limits"))));
        return;
    }
    column->addStretch();
    column->addLayout(remainingBlock(account.limits->windows.first(), clock));
    column->addStretch();
    column->addLayout(statusLine(*account.limits));
}
