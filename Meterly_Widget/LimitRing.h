#pragma once
// A limit window as a circular gauge: the remaining share as an arc that starts at the top and
// grows clockwise in a glowing angular gradient, the percentage inside, the title and reset time
// beneath. Read as one element: "Weekly, 56 percent remaining".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class LimitRing final : public QWidget {
    Q_OBJECT
public:
    LimitRing(const CodexLimitWindow& window, bool compact, const Clock& clock,
              QWidget* parent = nullptr);
};
