#pragma once
// One rate-limit window on an account card: its title and remaining percentage in the tone of
// limitTone(), a track filled to that percentage, and a live "RESETS in 2 hr." when the window
// has a reset time. When the window runs out before its reset at the recent pace, an amber
// "Runs out at 15:40 at this pace" follows.
//
// A screen reader hears it as one element, e.g. "5-hour, 62 percent remaining, resets in 2 hr.".
//
// Children: "limitTitle", "limitPercent" (e.g. "25%"), "limitResets" (absent without a reset),
// "limitRunsOut" (absent without a forecast).

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>
#include <optional>

class MenuLimitMetric : public QWidget {
    Q_OBJECT
public:
    MenuLimitMetric(const CodexLimitWindow& window, const Clock& clock, QWidget* parent = nullptr,
                    std::optional<double> runsOutAt = std::nullopt);
};
