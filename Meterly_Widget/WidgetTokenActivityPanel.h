#pragma once
// The large widget's token activity: the week navigator, and per displayed account with usage
// either a compact usage pulse (two columns at most) or, when rows are dense, one inline summary.

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>

class WidgetTokenActivityPanel final : public QWidget {
    Q_OBJECT
public:
    WidgetTokenActivityPanel(const CodexDashboardSnapshot& dashboard,
                             const QList<CodexAccountSnapshot>& accounts, qint64 weekOffset,
                             bool dense, const Clock& clock, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
