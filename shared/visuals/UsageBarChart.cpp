/*
 * Draws a week of token counts as capsule bars and exposes each bar to assistive technology.
 * bars() works out the resting geometry and kind from the week, the width and the clock;
 * shownRects() blends the heights kept by setWeek() toward it, and painting and glow both use that
 * blend. Accessible elements read bars() directly, so they report where a bar comes to rest, not a
 * frame on the way. They are made on demand by the chart's accessible object, which also releases
 * them.
 */
#include "UsageBarChart.h"

#include "Painting.h"
#include "Palette.h"
#include "ShadowLayer.h"
#include "shared/LocalizedText.h"
#include "shared/UserCalendar.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QVariantAnimation>
#include <array>
#include <cmath>
#include <unicode/calendar.h>

namespace {

// A critically damped spring with a 0.34 s response, run until it is within 0.1 % of its target.
constexpr qreal kSpringResponse = 0.34;
constexpr int kSpringMilliseconds = 500;

qreal springProgress(qreal t)
{
    // 2π / 0.34 × 0.5 is about 9.24, so (1 + 9.24)·e^-9.24, roughly 0.00099 of the way, is left
    // when the time is up.
    const qreal omegaT = 2 * M_PI / kSpringResponse * kSpringMilliseconds / 1000.0;
    const auto left = [&](qreal x) { return (1 + omegaT * x) * std::exp(-omegaT * x); };
    // Dividing by the distance covered at t = 1 makes the curve end at exactly 1, so the last
    // frame lands on the target without a small jump.
    return (1 - left(t)) / (1 - left(1));
}

qreal boxHeight(bool compact)
{
    return compact ? 25 : 34;
}

// One bar as an accessible element of the chart.
class UsageBarAccessible final : public QAccessibleInterface {
public:
    UsageBarAccessible(UsageBarChart* chart, int index)
        : m_chart(chart)
        , m_index(index)
    {
    }

    bool isValid() const override { return m_chart; }
    // A bar is only a rectangle in the chart's painting, with no QObject of its own; clients reach
    // it by its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_chart ? m_chart->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_chart);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name && m_chart ? m_chart->barLabel(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_chart)
            return {};
        const QList<UsageBar> bars = m_chart->bars();
        // An element keeps its index across setWeek(), so a week with fewer days can leave it past
        // the end; its rectangle is then empty.
        if (m_index >= bars.size())
            return {};
        // Rounds outward to whole pixels, so the reported area covers the entire bar.
        const QRect local = bars[m_index].rect.toAlignedRect();
        return {m_chart->mapToGlobal(local.topLeft()), local.size()};
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_chart || !m_chart->isVisible();
        return state;
    }

private:
    // Turns null when the chart is destroyed, so an element a client still holds reports itself
    // invalid instead of using a dead widget.
    QPointer<UsageBarChart> m_chart;
    int m_index;
};

class UsageBarChartAccessible final : public QAccessibleWidget {
public:
    explicit UsageBarChartAccessible(UsageBarChart* chart)
        : QAccessibleWidget(chart, QAccessible::Chart)
    {
    }

    ~UsageBarChartAccessible() override
    {
        // Registering an element hands it to Qt's cache, which keeps it until its id is deleted.
        // An id of 0 marks a bar that was never asked for.
        for (QAccessible::Id id : m_barIds) {
            if (id)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return int(chart()->bars().size()); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Taken by reference so that the new id is stored: later calls return the same element for
        // the same bar, which lets clients compare and remember it.
        QAccessible::Id& id = m_barIds[size_t(index)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new UsageBarAccessible(chart(), index));
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Looks only at bars already created; one that was never requested has no interface that
        // could match.
        for (int i = 0; i < childCount(); ++i) {
            if (m_barIds[size_t(i)] &&
                QAccessible::accessibleInterface(m_barIds[size_t(i)]) == child)
                return i;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Accessibility clients ask in screen coordinates, while bars() answers in the chart's.
        // Only the bar itself counts as a hit, so the gaps and the space above a short bar give
        // null.
        const QPoint local = chart()->mapFromGlobal(QPoint(x, y));
        const QList<UsageBar> bars = chart()->bars();
        for (int i = 0; i < bars.size(); ++i) {
            if (bars[i].rect.contains(local))
                return child(i);
        }
        return nullptr;
    }

private:
    // The cast holds because the factory below makes this object only for a UsageBarChart.
    UsageBarChart* chart() const { return static_cast<UsageBarChart*>(widget()); }

    // Mutable because child() is const yet fills in an id on first request.
    mutable std::array<QAccessible::Id, 7> m_barIds{};
};

// Qt asks installed factories by class name; returning null for any other object lets the lookup
// go on elsewhere.
QAccessibleInterface* chartAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("UsageBarChart") && object && object->isWidgetType())
        return new UsageBarChartAccessible(static_cast<UsageBarChart*>(object));
    return nullptr;
}

} // namespace

// The calendar is cloned, but the clock is kept by reference and must outlive the chart.
UsageBarChart::UsageBarChart(const CodexUsageWeek& week, bool compact,
                             const icu::Calendar& calendar, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_week(week)
    , m_compact(compact)
    , m_calendar(calendar.clone())
    , m_clock(clock)
    , m_spring(new QVariantAnimation(this))
    , m_glow(new ShadowLayer(this, {withOpacity(Palette::periwinkle(), 0.58), 4, {}}))
{
    // A function-local static is initialized once per process, so the first chart installs the
    // factory and later ones do not install it again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(chartAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("usageBarChart"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(boxHeight(compact)));

    QEasingCurve spring;
    spring.setCustomType(springProgress);
    m_spring->setEasingCurve(spring);
    m_spring->setDuration(kSpringMilliseconds);
    m_spring->setStartValue(0.0);
    m_spring->setEndValue(1.0);
    connect(m_spring, &QVariantAnimation::valueChanged, this, [this] {
        updateGlow();
        update();
    });
    // Without start heights shownRects() returns the resting bars.
    connect(m_spring, &QVariantAnimation::finished, this, [this] { m_fromHeights.clear(); });
}

UsageBarChart::~UsageBarChart() = default;

void UsageBarChart::setWeek(const CodexUsageWeek& week, bool animate)
{
    // Must be read before the week is replaced, since shownRects() works from the current week and
    // the spring's progress. A change in the middle of an animation thus carries on from the
    // heights on screen.
    QList<qreal> shownHeights;
    for (const QRectF& rect : shownRects())
        shownHeights.append(rect.height());
    m_spring->stop();
    m_week = week;
    m_fromHeights.clear();
    // With a different number of days the old heights have no matching bars, so the new week
    // appears at once.
    if (animate && shownHeights.size() == m_week.days.size()) {
        m_fromHeights = shownHeights;
        m_spring->start();
    }
    updateGlow();
    update();
}

QList<UsageBar> UsageBarChart::bars() const
{
    const bool compact = m_compact;
    const qreal height = boxHeight(compact);
    const qreal spacing = compact ? 3 : 4;
    // Six gaps of 3 or 4 take 18 or 24, and seven bars share the rest: a regular chart 164 wide
    // gives (164 - 24) / 7 = 20 each.
    const qreal barWidth = std::max<qreal>(2, (width() - (compact ? 18 : 24)) / 7.0);
    const double now = m_clock.now();

    QList<UsageBar> result;
    for (int i = 0; i < m_week.days.size(); ++i) {
        const CodexUsageWeek::Day& day = m_week.days[i];
        const bool future = isLaterDay(day.date, now, *m_calendar);
        // Today is highlighted even without usage. In another week each day that ties for the peak
        // is, and none when the peak is 0.
        const bool highlighted = m_week.isCurrentWeek
                                     ? isSameDay(day.date, now, *m_calendar)
                                     : m_week.peakTokens > 0 && day.tokens == m_week.peakTokens;
        // In a 34-high box with a peak of 1000, 500 tokens give 17, 100 give 3.4 raised to 5, and
        // 0 gives the 3-high stub, so the least usage still stands above none. A peak of 0 never
        // reaches the division.
        const qreal barHeight =
            future || day.tokens <= 0 || m_week.peakTokens <= 0
                ? 3
                : std::max<qreal>(5, height * qreal(day.tokens) / qreal(m_week.peakTokens));
        UsageBar bar;
        bar.rect = QRectF(i * (barWidth + spacing), height - barHeight, barWidth, barHeight);
        bar.kind = future        ? UsageBar::Kind::Future
                   : highlighted ? UsageBar::Kind::Highlighted
                                 : UsageBar::Kind::Plain;
        result.append(bar);
    }
    return result;
}

QString UsageBarChart::barLabel(int index) const
{
    if (index < 0 || index >= m_week.days.size())
        return {};
    const CodexUsageWeek::Day& day = m_week.days[index];
    const QString date = completeDateText(day.date, *m_calendar) + QStringLiteral(", ");
    // A day still to come has no usage to tell, not zero.
    if (isLaterDay(day.date, m_clock.now(), *m_calendar))
        return date + QStringLiteral("no data yet");
    return date + integerText(day.tokens) + QStringLiteral(" tokens");
}

QList<QRectF> UsageBarChart::shownRects() const
{
    QList<QRectF> rects;
    const QList<UsageBar> target = bars();
    const qreal progress = m_spring->currentValue().toReal();
    for (int i = 0; i < target.size(); ++i) {
        QRectF rect = target[i].rect;
        if (m_fromHeights.size() == target.size()) {
            // Going from 10 to 30 at progress 0.5 gives 20. Only the top edge moves, so the bar
            // stays on the base line.
            const qreal height = m_fromHeights[i] + (rect.height() - m_fromHeights[i]) * progress;
            rect.setTop(rect.bottom() - height);
        }
        rects.append(rect);
    }
    return rects;
}

// The glow gets its shape only here, so a change of week, width or progress has to be followed by
// this call. Tied peak days share one path.
void UsageBarChart::updateGlow()
{
    const QList<UsageBar> target = bars();
    const QList<QRectF> rects = shownRects();
    QPainterPath highlighted;
    for (int i = 0; i < target.size(); ++i) {
        if (target[i].kind == UsageBar::Kind::Highlighted)
            highlighted.addPath(capsulePath(rects[i]));
    }
    m_glow->setShape(highlighted);
}

QSize UsageBarChart::sizeHint() const
{
    // Seven bars of 12 and six gaps of 4 make 108; compact charts ask for the same width although
    // their gaps are 3.
    return {7 * 12 + 6 * 4, int(boxHeight(m_compact))};
}

QSize UsageBarChart::minimumSizeHint() const
{
    // Uses the 2-wide minimum that bars() enforces: 14 + 24 = 38.
    return {7 * 2 + 6 * 4, int(boxHeight(m_compact))};
}

void UsageBarChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGlow();
}

void UsageBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Both lists hold one entry per day in the same order, so one index pairs a bar's kind with
    // its animated shape.
    const QList<UsageBar> target = bars();
    const QList<QRectF> rects = shownRects();
    for (int i = 0; i < target.size(); ++i) {
        const QPainterPath bar = capsulePath(rects[i]);
        switch (target[i].kind) {
        case UsageBar::Kind::Future:
            painter.fillPath(bar, QColor::fromRgbF(1, 1, 1, 0.07f));
            break;
        case UsageBar::Kind::Highlighted:
            painter.fillPath(bar, Palette::accentGradient());
            break;
        case UsageBar::Kind::Plain:
            painter.fillPath(bar, withOpacity(Palette::periwinkle(), 0.52));
            break;
        }
    }
}
