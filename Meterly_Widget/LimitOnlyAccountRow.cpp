#include "LimitOnlyAccountRow.h"

#include "AccountWidgetHeader.h"
#include "DisplayAccounts.h"
#include "WidgetLabels.h"
#include "WidgetShapes.h"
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

QLayout* headerRow(const CodexAccountSnapshot& account, bool dense)
{
    auto* row = new QHBoxLayout;
    row->addLayout(new AccountWidgetHeader(account, true), 1);
    if (!account.limits)
        return row;
    if (const qint64 credits = account.limits->resetCreditTotal(); credits > 0) {
        QLabel* count = styledLabel(
            QString::number(credits) + (dense ? QStringLiteral(" CR") : QStringLiteral(" CREDITS")),
            tracked(microFont(), 0.35), Palette::textSecondary());
        count->setObjectName(QStringLiteral("creditCount"));
        row->addWidget(count);
    }
    if (const auto plan = account.limits->planLabel())
        row->addWidget(new PlanChip(*plan));
    return row;
}

QWidget* missingLimits(const CodexAccountSnapshot& account)
{
    auto* notice = new QWidget;
    auto* row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolView(Symbol::Warning, Palette::amber(), captionFont().pixelSize()));
    QLabel* message = oneLineLabel(account.errorMessage.value_or(QStringLiteral("No limit data")),
                                   captionFont(), Palette::amber());
    message->setObjectName(QStringLiteral("limitsMissing"));
    row->addWidget(message, 1);
    return notice;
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
    QLabel* title =
        oneLineLabel(window.title.toUpper(), tracked(microFont(), 0.65), Palette::textSecondary());
    QLabel* percent = styledLabel(percentText(remaining), microFont(), limitTone(remaining).tone);
    alignBaselines({title, percent});
    heading->addWidget(title, 1, Qt::AlignBottom);
    heading->addWidget(percent, 0, Qt::AlignBottom);
    column->addLayout(heading);
    column->addWidget(new CodexLimitTrack(remaining, 5));
    if (showsReset && window.resetsAt) {
        column->addWidget(
            styledLabel(QStringLiteral("RESET ") + relativeTimeText(*window.resetsAt, clock.now()),
                        tracked(microFont(), 0.35), Palette::textSecondary()));
    }
}

LimitOnlyAccountRow::LimitOnlyAccountRow(const CodexAccountSnapshot& account, bool dense,
                                         const Clock& clock, QWidget* parent)
    : CodexGlassCard(15, parent)
{
    setObjectName(QStringLiteral("limitOnlyAccountRow"));
    auto* column = new QVBoxLayout(this);
    const int padding = dense ? 7 : 9;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(dense ? 4 : 6);
    column->addLayout(headerRow(account, dense));
    if (account.limits && account.limits->blocked)
        column->addWidget(blockReasonLabel(*account.limits->blocked, microFont()));

    if (!account.limits) {
        column->addWidget(missingLimits(account));
        return;
    }
    auto* bars = new QHBoxLayout;
    bars->setSpacing(18);
    for (const CodexLimitWindow& window : account.limits->windows.mid(0, 2))
        bars->addWidget(new CompactLimitBar(window, !dense, clock), 1);
    column->addLayout(bars);
}
