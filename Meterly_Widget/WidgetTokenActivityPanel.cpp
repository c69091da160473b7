/*
 * Lays out a header with the week navigator above the usage of the accounts passed in, then paints
 * a rounded panel behind it all. The accounts are first filtered to those with usage, which the
 * row builders need because they read the usage without a check. The dense flag picks the form:
 * one line for each account, or up to two pulse columns side by side. The same week offset and
 * clock go to the navigator and to each summary, so they speak of the same week.
 */
#include "WidgetTokenActivityPanel.h"

#include "CodexUsageInlineSummary.h"
#include "WidgetLabels.h"
#include "WidgetShapes.h"
#include "WidgetUsageWeekNavigator.h"
#include "visuals/CodexUsagePulse.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kDenseNameWidth = 72;
constexpr int kHeaderSymbolSize = 10;

// Keeps the order of the accounts. pulseColumn and inlineLine dereference account.usage directly,
// so they should be given only accounts that passed this filter.
QList<CodexAccountSnapshot> withUsage(const QList<CodexAccountSnapshot>& accounts)
{
    QList<CodexAccountSnapshot> result;
    for (const CodexAccountSnapshot& account : accounts) {
        if (account.hasUsageBuckets())
            result.append(account);
    }
    return result;
}

QLayout* header(const CodexDashboardSnapshot& dashboard, qint64 weekOffset, const Clock& clock)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new SymbolView(Symbol::Waveform, Palette::periwinkle(), kHeaderSymbolSize));
    row->addWidget(styledLabel(QStringLiteral("TOKEN ACTIVITY"), tracked(microFont(), 0.75),
                               Palette::periwinkle()));
    row->addStretch();
    // The navigator hides itself when it has no week to show; the title then stands alone in the
    // row.
    row->addWidget(new WidgetUsageWeekNavigator(dashboard, weekOffset, clock));
    return row;
}

QWidget* pulseColumn(const CodexAccountSnapshot& account, qint64 weekOffset, const Clock& clock)
{
    auto* column = new QWidget;
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    auto* line = new QHBoxLayout;
    // The name takes the width that "7D" leaves, and a name too long for it is elided.
    line->addWidget(
        oneLineLabel(account.displayName(), tracked(microFont(), 0.25), Palette::textPrimary()), 1);
    line->addWidget(styledLabel(QStringLiteral("7D"), microFont(), Palette::textSecondary()));
    stack->addLayout(line);
    stack->addWidget(new CodexUsagePulse(*account.usage, weekOffset, {true, true, false}, clock));
    return column;
}

QLayout* inlineLine(const CodexAccountSnapshot& account, qint64 weekOffset, const Clock& clock)
{
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    QLabel* name = oneLineLabel(account.displayName(), microFont(), Palette::textPrimary());
    // One fixed width for all names puts the rules and summaries of successive lines in the same
    // columns; longer names are elided.
    name->setFixedWidth(kDenseNameWidth);
    line->addWidget(name);
    // The explicit height keeps the rule at 10 instead of letting it expand with the line.
    line->addWidget(new HairlineRule(10));
    line->addWidget(new CodexUsageInlineSummary(*account.usage, weekOffset, clock));
    line->addStretch();
    return line;
}

} // namespace

WidgetTokenActivityPanel::WidgetTokenActivityPanel(const CodexDashboardSnapshot& dashboard,
                                                   const QList<CodexAccountSnapshot>& accounts,
                                                   qint64 weekOffset, bool dense,
                                                   const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tokenActivityPanel"));
    auto* column = new QVBoxLayout(this);
    // The dense form has slightly smaller padding and spacing, which leaves more height for its
    // lines.
    const int padding = dense ? 7 : 8;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(dense ? 5 : 7);
    // The navigator works from the whole dashboard, while the rows below use only the accounts
    // passed in.
    column->addLayout(header(dashboard, weekOffset, clock));

    const QList<CodexAccountSnapshot> usageAccounts = withUsage(accounts);
    if (dense) {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(3);
        // There is no cap here: each account with usage gets a line.
        for (const CodexAccountSnapshot& account : usageAccounts)
            lines->addLayout(inlineLine(account, weekOffset, clock));
        column->addLayout(lines);
        return;
    }
    auto* columns = new QHBoxLayout;
    columns->setSpacing(6);
    // The cut comes after the filter, so an account without usage takes no column: of A without
    // usage, B and C, the columns show B and C. With fewer than two accounts mid() returns what
    // there is.
    for (const CodexAccountSnapshot& account : usageAccounts.mid(0, 2))
        columns->addWidget(pulseColumn(account, weekOffset, clock), 1, Qt::AlignTop);
    column->addLayout(columns);
}

void WidgetTokenActivityPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 0.4 is half the 0.8 line width, so an outline centred on the path is not
    // clipped at the widget's edge.
    const QPainterPath shape =
        continuousRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 15);
    // The fill runs from left to right, from black at an alpha of 51 (0.2 of 255) to a faint
    // indigo. Both ends are translucent, so the background shows through.
    painter.fillPath(shape, unitLinearGradient({0, 0.5}, {1, 0.5},
                                               {{0, QColor(0, 0, 0, qRound(0.2 * 255))},
                                                {1, withOpacity(Palette::indigo(), 0.1)}}));
    strokePath(painter, shape, withOpacity(Palette::periwinkle(), 0.2), 0.8);
}
