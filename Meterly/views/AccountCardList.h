#pragma once
// The panel's scrolling body: "USAGE LIMITS", one AccountMenuCard per account and, when any
// account has daily usage, the MenuUsagePulseSection. As high as its content, at most 620 (and
// down to 120 where the screen is short), with hidden scroll bars.
//
// Cards are built only near the visible part of the list and let go again far from it, so a
// dashboard of hundreds of accounts opens at once and keeps few live widgets. A new dashboard
// replaces the rows but keeps the scroll position. The list takes the keyboard focus (arrows and
// Page Up/Down scroll it) only while it is taller than shown. Screen readers hear the list as the
// "Usage limits" group and each card as a group named after its account.

#include "AccountMenuCard.h"
#include "ResetCreditAction.h"
#include "shared/DashboardSnapshot.h"
#include "shared/Instant.h"

#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

class LazyRow;
class MenuUsagePulseSection;
class QVBoxLayout;

class AccountCardList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaximumHeight = 620;
    static constexpr int kMinimumHeight = 120;

    explicit AccountCardList(const Clock& clock, QWidget* parent = nullptr);
    ~AccountCardList() override;

    void setDashboard(const CodexDashboardSnapshot& dashboard, qint64 weekOffset,
                      std::function<void(qint64)> moveWeek);
    // What each card shows beyond its account; applies from the next setDashboard().
    void setCardExtras(std::function<AccountCardExtras(const CodexAccountSnapshot&)> extras);
    // Shows another usage week without rebuilding the cards.
    void setWeekOffset(qint64 weekOffset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void addRow(int estimatedHeight, std::function<QWidget*(QWidget*)> build);
    void buildVisibleRows();
    MenuUsagePulseSection* usageSection() const;

    const Clock& m_clock;
    QWidget* m_content;
    QVBoxLayout* m_column;
    QWidget* m_sectionLabel;
    std::vector<std::unique_ptr<LazyRow>> m_rows;
    LazyRow* m_usageRow = nullptr;
    CodexDashboardSnapshot m_dashboard;
    qint64 m_weekOffset = 0;
    std::function<void(qint64)> m_moveWeek;
    std::function<AccountCardExtras(const CodexAccountSnapshot&)> m_cardExtras;
    HeardOutcomes m_heardOutcomes;
    bool m_checkQueued = false;
};
