#pragma once
// A row of the large widget: an account's header, credit count and plan, what is wrong with its
// data, and its two windows with the least left as compact bars, read as one element, and how
// many more it has; its error, wrapped, in place of the bars when it has no limits.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"
#include "visuals/CodexGlassCard.h"

class LimitOnlyAccountRow final : public CodexGlassCard {
    Q_OBJECT
public:
    LimitOnlyAccountRow(const CodexAccountSnapshot& account,
                        const CodexDashboardSnapshot& dashboard, bool dense, const Clock& clock,
                        QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_planChip = nullptr;
};

// A window's title and remaining percentage over its track, and its reset time when asked.
class CompactLimitBar final : public QWidget {
    Q_OBJECT
public:
    CompactLimitBar(const CodexLimitWindow& window, bool showsReset, const Clock& clock,
                    QWidget* parent = nullptr);
};
