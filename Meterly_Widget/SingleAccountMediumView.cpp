#include "SingleAccountMediumView.h"

#include "AccountWidgetHeader.h"
#include "EmptyLimitView.h"
#include "Fonts.h"
#include "LimitRing.h"
#include "LocalizedText.h"
#include "Palette.h"
#include "SignalDot.h"
#include "TextStyle.h"
#include "WidgetLabels.h"
#include "WidgetShapes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kAccountColumnWidth = 105;
constexpr int kNextCreditColumnWidth = 72;

QWidget* accountColumn(const CodexAccountSnapshot& account, const Clock& clock)
{
    auto* column = new QWidget;
    column->setFixedWidth(kAccountColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addLayout(new AccountWidgetHeader(account, false));
    stack->addStretch();
    if (account.limits) {
        stack->addWidget(new CreditBadge(account.limits->resetCreditTotal()), 0, Qt::AlignLeft);
        const double fetchedAt = account.limits->fetchedAt;
        const bool stale = fetchedAt < clock.now() - SingleAccountMediumView::kStaleAfter;
        QLabel* updated = styledLabel(
            QStringLiteral("UPDATED ") + relativeTimeText(fetchedAt, clock.now()),
            tracked(microFont(), 0.5), stale ? Palette::amber() : Palette::textSecondary());
        updated->setObjectName(QStringLiteral("updatedAge"));
        updated->setWordWrap(true);
        stack->addWidget(updated);
    }
    return column;
}

QWidget* nextCreditColumn(double expiresAt, const Clock& clock)
{
    auto* column = new QWidget;
    column->setFixedWidth(kNextCreditColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(5);
    stack->addStretch();
    QLabel* title = styledLabel(QStringLiteral("NEXT CREDIT"), tracked(microFont(), 0.8),
                                Palette::textSecondary());
    title->setWordWrap(true);
    stack->addWidget(title);
    QLabel* expiry =
        styledLabel(relativeTimeText(expiresAt, clock.now()), bodyFont(), Palette::textPrimary());
    // Two lines at most: the phrase is short, the column narrow.
    expiry->setWordWrap(true);
    expiry->setMaximumHeight(2 * expiry->fontMetrics().lineSpacing());
    stack->addWidget(expiry);
    stack->addStretch();
    return column;
}

} // namespace

SingleAccountMediumView::SingleAccountMediumView(const CodexAccountSnapshot& account,
                                                 const Clock& clock, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("singleAccountMediumView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(accountColumn(account, clock));
    row->addWidget(new HairlineRule);

    if (!account.limits) {
        row->addWidget(
            new EmptyLimitView(account.errorMessage.value_or(QStringLiteral("No limits"))), 1);
        return;
    }
    auto* rings = new QHBoxLayout;
    rings->setSpacing(18);
    for (const CodexLimitWindow& window : account.limits->windows.mid(0, 2))
        rings->addWidget(new LimitRing(window, true, clock), 1);
    row->addLayout(rings, 1);

    const auto& credits = account.limits->resetCredits;
    if (!credits.isEmpty() && credits.first().expiresAt) {
        row->addWidget(new HairlineRule);
        row->addWidget(nextCreditColumn(*credits.first().expiresAt, clock));
    }
}
