#pragma once
// The large widget's week buttons: each moves the stored usage week by one, within the weeks that
// have data, and asks the host to reload the widget.

#include "host/WidgetPluginInterface.h"
#include "shared/Instant.h"

class UsageWeekStepIntent : public WidgetIntent {
public:
    void perform() const override;

protected:
    UsageWeekStepIntent(qint64 step, const Clock& clock)
        : m_step(step)
        , m_clock(clock)
    {
    }

private:
    qint64 m_step;
    const Clock& m_clock;
};

class PreviousUsageWeekIntent final : public UsageWeekStepIntent {
public:
    explicit PreviousUsageWeekIntent(const Clock& clock = Clock::system())
        : UsageWeekStepIntent(-1, clock)
    {
    }
    QString identifier() const override { return QStringLiteral("previous"); }
    QString title() const override { return QStringLiteral("Previous Codex Usage Week"); }
};

class NextUsageWeekIntent final : public UsageWeekStepIntent {
public:
    explicit NextUsageWeekIntent(const Clock& clock = Clock::system())
        : UsageWeekStepIntent(1, clock)
    {
    }
    QString identifier() const override { return QStringLiteral("next"); }
    QString title() const override { return QStringLiteral("Next Codex Usage Week"); }
};
