/*
 * Picks one content widget for an entry and lets it fill the view. The choice first needs an
 * account to display, then follows the family, and for the medium family also how many of the
 * first two accounts have limits. The view has no layout, so the event handlers pass its margins
 * and size on to the content.
 */
#include "MeterlyWidgetView.h"

#include "DisplayAccounts.h"
#include "MultiAccountLargeView.h"
#include "MultiAccountMediumView.h"
#include "SingleAccountMediumView.h"
#include "SmallAccountView.h"
#include "visuals/EmptyLimitView.h"
#include "visuals/Palette.h"
#include "visuals/TextStyle.h"

#include <QEvent>

#include <algorithm>

namespace {

QWidget* mediumContent(const CodexDashboardSnapshot& dashboard, const CodexAccountSnapshot& first,
                       const Clock& clock)
{
    const QList<CodexAccountSnapshot> two = displayAccounts(dashboard, 2);
    const auto withLimits =
        std::count_if(two.cbegin(), two.cend(), [](const auto& account) { return account.limits; });
    // Two cards are used only when both accounts have limits. With one or none, `first` gets the
    // whole width.
    if (withLimits < 2)
        return new SingleAccountMediumView(first, dashboard, clock);
    return new MultiAccountMediumView(dashboard, clock);
}

QWidget* content(WidgetFamily family, const LimitEntry& entry, const Clock& clock)
{
    const QList<CodexAccountSnapshot> first =
        entry.dashboard ? displayAccounts(*entry.dashboard, 1) : QList<CodexAccountSnapshot>();
    // This return guards everything below, which dereferences the dashboard and takes the first
    // account unchecked.
    if (first.isEmpty())
        return new EmptyLimitView(QStringLiteral("Waiting for Codex"),
                                  EmptyLimitView::kOpenAppHint);
    switch (family) {
    case WidgetFamily::Medium:
        return mediumContent(*entry.dashboard, first.first(), clock);
    case WidgetFamily::Large:
        return new MultiAccountLargeView(*entry.dashboard, entry.usageWeekOffset, clock);
    case WidgetFamily::Small:
        break;
    }
    // The small family leaves the switch and ends here, so every path returns a widget.
    return new SmallAccountView(first.first(), *entry.dashboard, clock);
}

} // namespace

MeterlyWidgetView::MeterlyWidgetView(WidgetFamily family, const LimitEntry& entry,
                                     std::optional<WidgetFamily> previewFamily, const Clock& clock,
                                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meterlyWidgetView"));
    setTextColor(this, Palette::textPrimary());
    m_content = content(previewFamily.value_or(family), entry, clock);
    // The content is built without a parent; adopting it here makes Qt delete it with the view.
    m_content->setParent(this);
}

// The content covers the whole view and keeps the view's margins inside itself, so that glows
// near its edges are not cut off at the margin.
bool MeterlyWidgetView::event(QEvent* event)
{
    if (event->type() == QEvent::ContentsRectChange)
        m_content->setContentsMargins(contentsMargins());
    return QWidget::event(event);
}

void MeterlyWidgetView::resizeEvent(QResizeEvent*)
{
    m_content->setGeometry(rect());
}
