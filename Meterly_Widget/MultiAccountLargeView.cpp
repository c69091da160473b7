/*
 * Stacks the large widget from top to bottom: header, account rows, the token panel if there is
 * usage to show, and a stretch that takes the spare height. One list of shown accounts feeds the
 * rows, the age label and the panel, so they agree on which accounts they cover. The connected
 * count is taken from the whole dashboard instead.
 */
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
#include <optional>

namespace {

constexpr qsizetype kShownAccounts = 3;

// "2 CONNECTED", "0 OF 2 CONNECTED": the accounts whose last read succeeded.
QString connectedText(const CodexDashboardSnapshot& dashboard)
{
    const qsizetype count = dashboard.accounts.size();
    // Beyond three accounts the text says how many there are, as in "TOP 3 / 5", and leaves the
    // connected count out.
    if (count > kShownAccounts)
        return QStringLiteral("TOP 3 / ") + QString::number(count);
    const qsizetype connected = dashboard.connectedAccounts();
    if (connected == count)
        return QString::number(count) + QStringLiteral(" CONNECTED");
    return QStringLiteral("%1 OF %2 CONNECTED").arg(connected).arg(count);
}

// The age of the oldest limits shown, so that one fresh account never makes old data look fresh;
// the dashboard's when none has limits.
QLabel* ageLabel(const CodexDashboardSnapshot& dashboard, const QList<CodexAccountSnapshot>& shown,
                 const Clock& clock)
{
    std::optional<double> oldest;
    for (const CodexAccountSnapshot& account : shown) {
        // value_or makes the first account with limits its own minimum, so no made-up start time
        // is needed. Fetch times of 500 and then 300 give 500, then 300; accounts without limits
        // are passed over.
        if (account.limits)
            oldest =
                std::min(oldest.value_or(account.limits->fetchedAt), account.limits->fetchedAt);
    }
    const double now = clock.now();
    // Without any limits `oldest` stays empty and the label is never marked stale, however old the
    // dashboard's own time is.
    const bool stale = oldest && dashboard.isStale(*oldest, now);
    const QString age = relativeTimeText(oldest.value_or(dashboard.updatedAt), now);
    QLabel* label = styledLabel(stale ? QStringLiteral("STALE · ") + age : age, captionFont(),
                                stale ? Palette::amber() : Palette::textSecondary());
    label->setObjectName(QStringLiteral("dataAge"));
    label->setAlignment(Qt::AlignRight);
    return label;
}

// The row has no parent yet. Adding it to the view's column makes Qt give the row's widgets to the
// view, so a caller must always place the returned layout.
QLayout* header(const CodexDashboardSnapshot& dashboard, const QList<CodexAccountSnapshot>& shown,
                const Clock& clock)
{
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
        styledLabel(connectedText(dashboard), tracked(microFont(), 0.65), Palette::textSecondary());
    connected->setObjectName(QStringLiteral("connectedCount"));
    connected->setAlignment(Qt::AlignRight);
    status->addWidget(connected);
    status->addWidget(ageLabel(dashboard, shown, clock));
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
    // This counts all accounts, not only the shown ones, so three or more make both the rows and
    // the token panel dense.
    const bool dense = count > 2;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // As tight as the rows' texts need to keep their whole line height.
    column->setSpacing(6);
    const QList<CodexAccountSnapshot> shown = displayAccounts(dashboard, kShownAccounts);
    column->addLayout(header(dashboard, shown, clock));

    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    for (const CodexAccountSnapshot& account : shown)
        rows->addWidget(new LimitOnlyAccountRow(account, dashboard, dense, clock));
    column->addLayout(rows);

    // One shown account with usage is enough for the panel, which is then given all shown
    // accounts, including those without usage.
    if (std::any_of(shown.cbegin(), shown.cend(),
                    [](const auto& account) { return account.hasUsageBuckets(); })) {
        column->addWidget(
            new WidgetTokenActivityPanel(dashboard, shown, usageWeekOffset, dense, clock));
    }
    column->addStretch();
}
