#pragma once
// The small widget: one account's first limit window as a large percentage with its track and
// reset time, and a status line with the reset credits.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class SmallAccountView final : public QWidget {
    Q_OBJECT
public:
    SmallAccountView(const CodexAccountSnapshot& account, const Clock& clock,
                     QWidget* parent = nullptr);
};
