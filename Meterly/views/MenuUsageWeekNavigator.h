#pragma once
// The usage section's heading: a waveform badge, "TOKEN ACTIVITY" / "WEEKLY PULSE", and the
// week's date range between previous- and next-week buttons. The buttons only call `moveWeek`
// (-1 or +1); the previous one is disabled at the oldest week with data, the next one at the
// current week. With either button focused, Left and Right page the week too; a screen reader
// hears the week it went to. Shows nothing when the dashboard has no usage week.
//
// Children: "previousWeekButton", "weekRangeLabel", "nextWeekButton".

#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class SpokenNotice;

class MenuUsageWeekNavigator : public QWidget {
    Q_OBJECT
public:
    MenuUsageWeekNavigator(const CodexDashboardSnapshot& dashboard, qint64 weekOffset,
                           std::function<void(qint64)> moveWeek, const Clock& clock,
                           QWidget* parent = nullptr);

    void setWeek(const CodexDashboardSnapshot& dashboard, qint64 weekOffset);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const Clock& m_clock;
    QPushButton* m_previous;
    QLabel* m_range;
    QPushButton* m_next;
    SpokenNotice* m_notice;
};
