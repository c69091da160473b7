#pragma once
// A row of the large widget: an account's header, credit count and plan, and its first two
// windows as compact bars; a warning in place of the bars when it has no limits.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"
#include "visuals/CodexGlassCard.h"

class LimitOnlyAccountRow final : public CodexGlassCard {
    Q_OBJECT
public:
    LimitOnlyAccountRow(const CodexAccountSnapshot& account, bool dense, const Clock& clock,
                        QWidget* parent = nullptr);
};

// A window's title and remaining percentage over its track, and its reset time when asked.
class CompactLimitBar final : public QWidget {
    Q_OBJECT
public:
    CompactLimitBar(const CodexLimitWindow& window, bool showsReset, const Clock& clock,
                    QWidget* parent = nullptr);
};
