#include "UsageWeekIntents.h"

#include "platform/TimelineReloadSignal.h"
#include "shared/CodexUsageWeek.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

#include <algorithm>
#include <limits>

void UsageWeekStepIntent::perform() const
{
    const auto dashboard = SharedSnapshotStore::loadDashboard();
    // A hand-edited store may hold the smallest integer; one step back must not overflow.
    const qint64 stored =
        std::max(SharedSnapshotStore::loadWeekOffset(), std::numeric_limits<qint64>::min() + 1);
    const qint64 offset =
        dashboard ? clampWeekOffset(*dashboard, stored + m_step, *currentCalendar(), m_clock.now())
                  : 0;
    // The intent runs in a process of its own with no window to tell; the widget keeps the week
    // it shows.
    if (const auto saved = SharedSnapshotStore::saveWeekOffset(offset); !saved) {
        qWarning("%s", qUtf8Printable(saved.error()));
        return;
    }
    TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
}
