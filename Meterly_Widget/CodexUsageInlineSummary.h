#pragma once
// One line of a usage week for the dense token panel: TODAY … TOKENS / STREAK …D for the current
// week, WEEK … TOKENS / PEAK … TOKENS for others. Without a week it hides and takes no space.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class CodexUsageInlineSummary final : public QWidget {
    Q_OBJECT
public:
    CodexUsageInlineSummary(const CodexUsageSnapshot& usage, qint64 weekOffset, const Clock& clock,
                            QWidget* parent = nullptr);
};
