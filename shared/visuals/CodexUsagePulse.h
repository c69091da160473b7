#pragma once
// The weekly usage block: a summary strip (TODAY / STREAK for the current week, WEEK TOTAL /
// PEAK DAY for others) and optionally the week's UsageBarChart, beside or below it.
//
// The week is computed from `usage` and `weekOffset` with the user's current calendar and
// `clock`. When no week results, the pulse hides itself and takes no space. Keep the pulse and
// call setUsage() for another week: the bars then move with a 0.34 s critically damped spring,
// unless the desktop asks for reduced motion.
//
// Children: "firstMetric" and "secondMetric" (UsageSummaryMetric), "usageBarChart".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class UsageBarChart;
class UsageSummaryMetric;

struct UsagePulseStyle {
    bool showsChart = true;
    bool compact = false;
    bool horizontal = false; // strip and compact chart side by side (with showsChart)
};

class CodexUsagePulse : public QWidget {
    Q_OBJECT
public:
    CodexUsagePulse(const CodexUsageSnapshot& usage, qint64 weekOffset, UsagePulseStyle style,
                    const Clock& clock, QWidget* parent = nullptr);

    // Rebuilds from new values; a new week offset animates.
    void setUsage(const CodexUsageSnapshot& usage, qint64 weekOffset);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_weekOffset;
    UsagePulseStyle m_style;
    const Clock& m_clock;
    UsageSummaryMetric* m_first;
    UsageSummaryMetric* m_second;
    UsageBarChart* m_chart = nullptr;
    bool m_empty = false; // hidden because no week results
};

// True when the desktop asks for no animations: the widget style's animation duration is 0
// (KDE's "animation speed: instant", or a style that turns SH_Widget_Animate off).
bool prefersReducedMotion(const QWidget* widget);
