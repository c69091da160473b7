/*
 * Builds the widget's entries from the stored dashboard and week offset. Snapshots and timelines
 * both go through makeEntry, so they clamp the offset alike, while the placeholder takes the
 * sample dashboard at offset 0.
 */
#include "LimitTimelineProvider.h"

#include "PreviewDashboard.h"
#include "shared/CodexUsageWeek.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

LimitEntry LimitTimelineProvider::makeEntry(std::optional<CodexDashboardSnapshot> dashboard) const
{
    const qint64 storedOffset = SharedSnapshotStore::loadWeekOffset();
    const double now = m_clock.now();
    // The clamp has to read the dashboard before it is moved into the entry below. Without a
    // dashboard there are no weeks to clamp to, so the stored offset is ignored and the entry gets
    // 0.
    const qint64 offset =
        dashboard ? clampWeekOffset(*dashboard, storedOffset, *currentCalendar(), now) : 0;
    return LimitEntry(now, std::move(dashboard), offset);
}

WidgetEntryPtr LimitTimelineProvider::placeholder(const TimelineContext&) const
{
    return std::make_shared<LimitEntry>(m_clock.now(), previewDashboard(m_clock), 0);
}

void LimitTimelineProvider::getSnapshot(const TimelineContext& context,
                                        const std::function<void(WidgetEntryPtr)>& completion) const
{
    auto dashboard = context.isPreview ? std::optional(previewDashboard(m_clock))
                                       : SharedSnapshotStore::loadDashboard();
    completion(std::make_shared<LimitEntry>(makeEntry(std::move(dashboard))));
}

void LimitTimelineProvider::getTimeline(const TimelineContext&,
                                        const std::function<void(Timeline)>& completion) const
{
    auto entry = std::make_shared<LimitEntry>(makeEntry(SharedSnapshotStore::loadDashboard()));
    completion(Timeline{{std::move(entry)}, m_clock.now() + kReloadInterval});
}
