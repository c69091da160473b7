#pragma once
// The medium widget for two accounts with limits: one compact glass card each, side by side.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"
#include "visuals/CodexGlassCard.h"

#include <QWidget>

class MultiAccountMediumView final : public QWidget {
    Q_OBJECT
public:
    MultiAccountMediumView(const CodexDashboardSnapshot& dashboard, const Clock& clock,
                           QWidget* parent = nullptr);
};

// An account's window with the least left, with its track, reset time and how many more windows
// it has, and a status line: why the data is stale or failed, else why the server blocks the
// account, else its reset credits.
class CompactAccountCard final : public CodexGlassCard {
    Q_OBJECT
public:
    CompactAccountCard(const CodexAccountSnapshot& account, const CodexDashboardSnapshot& dashboard,
                       const Clock& clock, QWidget* parent = nullptr);
};
