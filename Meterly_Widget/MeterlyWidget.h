#pragma once
// The one widget of the bundle: its configuration, provider, week intents and the view of an
// entry on the aurora background.

#include "LimitTimelineProvider.h"
#include "UsageWeekIntents.h"
#include "host/WidgetPluginInterface.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/Instant.h"

class MeterlyWidget final : public DesktopWidget {
public:
    static inline const QString kind = TimelineReloadSignal::kMeterlyWidgetKind;

    explicit MeterlyWidget(const Clock& clock = Clock::system());

    WidgetConfiguration configuration() const override;
    const TimelineProvider& provider() const override { return m_provider; }
    QList<const WidgetIntent*> intents() const override;
    QWidget* createContainerBackground(QWidget* parent) const override;
    QWidget* createView(const WidgetEntry& entry, WidgetFamily family,
                        QWidget* parent) const override;

private:
    const Clock& m_clock;
    LimitTimelineProvider m_provider;
    PreviousUsageWeekIntent m_previousWeek;
    NextUsageWeekIntent m_nextWeek;
};
