#pragma once
// The top of the panel: the app icon, "METERLY" over "Account signals", and the sync state at
// the trailing edge: a spinner while refreshing, else "2 CONNECTED" (or "1 OF 2 CONNECTED" in amber
// when some account's last read failed) over the live age of the oldest limits shown ("Stale ·
// 3 hr. ago" in amber once they are stale) and, with two accounts or more, "Best now: Personal",
// the account with the most room; else nothing.
//
// Children: "syncSpinner", "connectedCount", "updatedAgo", "bestNow".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

class PanelHeader : public QWidget {
    Q_OBJECT
public:
    explicit PanelHeader(const Clock& clock, QWidget* parent = nullptr);

    void setSyncState(bool refreshing, const std::optional<CodexDashboardSnapshot>& dashboard);

private:
    const Clock& m_clock;
    QWidget* m_syncState = nullptr;
    QVBoxLayout* m_syncSlot;
};
