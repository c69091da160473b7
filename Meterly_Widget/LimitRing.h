#pragma once
// A limit window as a circular gauge: the remaining share as an arc that starts at the top and
// grows clockwise in a glowing angular gradient, the percentage inside, the title and reset time
// beneath, the title shrinking and then eliding where the ring's share of a row is narrow. Read as
// one element: "Weekly, 56 percent remaining".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class LimitRing final : public QWidget {
    Q_OBJECT
public:
    LimitRing(const CodexLimitWindow& window, bool compact, const Clock& clock,
              QWidget* parent = nullptr);

    // As wide as the ring and its texts need to show whole, the title at its smallest.
    int wholeTextWidth() const { return m_wholeTextWidth; }

private:
    int m_wholeTextWidth = 0;
};
