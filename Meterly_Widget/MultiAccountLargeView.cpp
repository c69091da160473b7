#include "MultiAccountLargeView.h"

#include "DisplayAccounts.h"
#include "LimitOnlyAccountRow.h"
#include "WidgetLabels.h"
#include "WidgetTokenActivityPanel.h"
#include "shared/LocalizedText.h"
#include "visuals/CodexAccountGlyph.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr qsizetype kShownAccounts = 3;

QLayout* header(const CodexDashboardSnapshot& dashboard, const Clock& clock)
{
    const qsizetype count = dashboard.accounts.size();
    auto* row = new QHBoxLayout;
    row->addWidget(new CodexAccountGlyph(30));

    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(
        styledLabel(QStringLiteral("METERLY"), tracked(microFont(), 1.25), Palette::periwinkle()));
    titles->addWidget(
        styledLabel(QStringLiteral("Account signals"), titleFont(), Palette::textPrimary()));
    row->addLayout(titles);
    row->addStretch();

    auto* status = new QVBoxLayout;
    status->setSpacing(1);
    QLabel* connected =
        styledLabel(count < 4 ? QString::number(count) + QStringLiteral(" CONNECTED")
                              : QStringLiteral("TOP 3 / ") + QString::number(count),
                    tracked(microFont(), 0.65), Palette::textSecondary());
    connected->setObjectName(QStringLiteral("connectedCount"));
    connected->setAlignment(Qt::AlignRight);
    status->addWidget(connected);
    QLabel* age = styledLabel(relativeTimeText(dashboard.updatedAt, clock.now()), captionFont(),
                              Palette::textSecondary());
    age->setAlignment(Qt::AlignRight);
    status->addWidget(age);
    row->addLayout(status);
    return row;
}

} // namespace

MultiAccountLargeView::MultiAccountLargeView(const CodexDashboardSnapshot& dashboard,
                                             qint64 usageWeekOffset, const Clock& clock,
                                             QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("multiAccountLargeView"));
    const qsizetype count = dashboard.accounts.size();
    const bool dense = count > 2;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // As tight as the rows' texts need to keep their whole line height.
    column->setSpacing(6);
    column->addLayout(header(dashboard, clock));

    const QList<CodexAccountSnapshot> shown = displayAccounts(dashboard, kShownAccounts);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    for (const CodexAccountSnapshot& account : shown)
        rows->addWidget(new LimitOnlyAccountRow(account, dense, clock));
    column->addLayout(rows);

    if (std::any_of(shown.cbegin(), shown.cend(),
                    [](const auto& account) { return account.hasUsageBuckets(); })) {
        column->addWidget(
            new WidgetTokenActivityPanel(dashboard, shown, usageWeekOffset, dense, clock));
    }
    column->addStretch();
}
