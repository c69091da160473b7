#pragma once
// The small widget: one account's window with the least left as a large percentage with its track
// and reset time, how many more windows it has, and a status line: why the data is stale or
// failed, else why the server blocks the account, else its reset credits.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class SmallAccountView final : public QWidget {
    Q_OBJECT
public:
    SmallAccountView(const CodexAccountSnapshot& account, const CodexDashboardSnapshot& dashboard,
                     const Clock& clock, QWidget* parent = nullptr);
};
