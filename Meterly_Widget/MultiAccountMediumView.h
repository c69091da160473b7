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

// An account's first window with its track and reset time, and its reset-credit status line.
class CompactAccountCard final : public CodexGlassCard {
    Q_OBJECT
public:
    CompactAccountCard(const CodexAccountSnapshot& account, const Clock& clock,
                       QWidget* parent = nullptr);
};
