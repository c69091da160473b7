#pragma once
// Seven capsule bars, one per day of a usage week, standing on the bottom edge of a box 25
// (compact) or 34 high. Today (current week) or the peak days (other weeks) are highlighted in
// the accent gradient and glow; future days are faint 3-high stubs. Each bar is an accessible
// child named like "Monday, April 6, 2026, 12,345 tokens".
//
// `calendar` decides what "today" and "future" mean (pass *currentCalendar()); `clock` gives now.

#include "shared/CodexUsageWeek.h"
#include "shared/Instant.h"

#include <QList>
#include <QRectF>
#include <QWidget>
#include <memory>

class QVariantAnimation;
class ShadowLayer;

struct UsageBar {
    enum class Kind { Plain, Highlighted, Future };

    QRectF rect; // in the chart's coordinates
    Kind kind = Kind::Plain;
};

class UsageBarChart : public QWidget {
    Q_OBJECT
public:
    UsageBarChart(const CodexUsageWeek& week, bool compact, const icu::Calendar& calendar,
                  const Clock& clock, QWidget* parent = nullptr);
    ~UsageBarChart() override;

    // Shows another week; with `animate`, the bars move there with a critically damped spring.
    void setWeek(const CodexUsageWeek& week, bool animate);

    // The bars of the week shown, at the chart's current width (where an animation ends).
    QList<UsageBar> bars() const;
    // "Monday, April 6, 2026, 12,345 tokens" for day `index` (0..6); "…, no data yet" for a day
    // still to come.
    QString barLabel(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QRectF> shownRects() const;
    void updateGlow();

    CodexUsageWeek m_week;
    bool m_compact;
    std::unique_ptr<icu::Calendar> m_calendar;
    const Clock& m_clock;
    QList<qreal> m_fromHeights;
    QVariantAnimation* m_spring;
    ShadowLayer* m_glow;
};
