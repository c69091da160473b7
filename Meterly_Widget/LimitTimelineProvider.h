#pragma once
// Turns the dashboard the app stored into widget entries: one entry per timeline, rebuilt every
// fifteen minutes or when someone asks the host to reload.

#include "LimitEntry.h"
#include "host/WidgetPluginInterface.h"
#include "shared/Instant.h"

class LimitTimelineProvider final : public TimelineProvider {
public:
    static constexpr double kReloadInterval = 900;

    explicit LimitTimelineProvider(const Clock& clock = Clock::system())
        : m_clock(clock)
    {
    }

    // The entry for `dashboard` with the stored week offset, clamped to the weeks it has data for.
    LimitEntry makeEntry(std::optional<CodexDashboardSnapshot> dashboard) const;

    WidgetEntryPtr placeholder(const TimelineContext& context) const override;
    void getSnapshot(const TimelineContext& context,
                     const std::function<void(WidgetEntryPtr)>& completion) const override;
    void getTimeline(const TimelineContext& context,
                     const std::function<void(Timeline)>& completion) const override;

private:
    const Clock& m_clock;
};
