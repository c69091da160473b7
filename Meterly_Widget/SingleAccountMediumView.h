#pragma once
// The medium widget for one account: its header and credit badge on the left, its first two
// windows as rings, and the next reset credit's expiry on the right.

#include "DashboardSnapshot.h"
#include "Instant.h"

#include <QWidget>

class SingleAccountMediumView final : public QWidget {
    Q_OBJECT
public:
    // Limits older than this are flagged in amber.
    static constexpr double kStaleAfter = 1800;

    SingleAccountMediumView(const CodexAccountSnapshot& account, const Clock& clock,
                            QWidget* parent = nullptr);
};
