/*
 * Turns a usage snapshot and a week offset into two summary metrics and, if the style asks for it,
 * a bar chart. The constructor builds the children with empty contents and ends in setUsage(),
 * which also takes all later values: it computes the week, then fills the children or hides the
 * widget. The style fixes the layout at construction, so later calls change only contents and
 * visibility. The clock is held by reference and must outlive the widget.
 */
#include "CodexUsagePulse.h"

#include "Painting.h"
#include "Palette.h"
#include "UsageBarChart.h"
#include "UsageSummaryMetric.h"
#include "shared/CodexUsageWeek.h"
#include "shared/LocalizedText.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyle>

namespace {

struct SummaryTexts {
    QString firstLabel, firstValue, secondLabel, secondValue;
};

// Both kinds of week yield two label and value pairs, so the strip keeps its layout when the week
// changes.
SummaryTexts summaryTexts(const CodexUsageWeek& week)
{
    const auto tokens = [](qint64 count) {
        return formatTokenCount(count) + QStringLiteral(" TOKENS");
    };
    if (!week.isCurrentWeek)
        return {QStringLiteral("WEEK TOTAL"), tokens(week.totalTokens), QStringLiteral("PEAK DAY"),
                tokens(week.peakTokens)};
    // The dash stays when the streak has no value. A streak of 0 reads "0 DAYS", 1 reads "1 DAY"
    // and 3 reads "3 DAYS".
    QString streak = QStringLiteral("\u2014");
    if (week.currentStreakDays) {
        streak = QString::number(*week.currentStreakDays) + QStringLiteral(" DAY");
        if (*week.currentStreakDays != 1)
            streak += QLatin1Char('S');
    }
    return {QStringLiteral("TODAY"), tokens(week.todayTokens), QStringLiteral("STREAK"), streak};
}

// A hairline between the two metrics, with room on both sides.
class MetricDivider final : public QWidget {
public:
    MetricDivider(bool compact, QWidget* parent)
        : QWidget(parent)
    {
        // The room around the line is part of this widget's width, because the row that holds it
        // has no spacing: 17 pixels when compact, otherwise 25.
        const int padding = compact ? 8 : 12;
        setFixedSize(1 + 2 * padding, compact ? 22 : 27);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The width is odd, so the line sits exactly in the middle: 25 / 2 gives 12, with 12
        // pixels free on each side.
        painter.fillRect(QRect(width() / 2, 0, 1, height()), Palette::hairline());
    }
};

// The navy strip behind the two metrics.
class SummaryStrip final : public QWidget {
public:
    SummaryStrip(bool compact, QWidget* parent)
        : QWidget(parent)
        , m_radius(compact ? 9 : 11)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset is half the 0.7 outline, which keeps the stroke inside the widget; change the
        // two together.
        const QPainterPath shape =
            continuousRoundedRect(QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35), m_radius);
        painter.fillPath(shape, withOpacity(Palette::deepNavy(), 0.78));
        strokePath(painter, shape, withOpacity(Palette::periwinkle(), 0.13), 0.7);
    }

private:
    qreal m_radius;
};

} // namespace

bool prefersReducedMotion(const QWidget* widget)
{
    return widget->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget) <= 0;
}

CodexUsagePulse::CodexUsagePulse(const CodexUsageSnapshot& usage, qint64 weekOffset,
                                 UsagePulseStyle style, const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_weekOffset(weekOffset)
    , m_style(style)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("codexUsagePulse"));
    const bool compact = style.compact;
    const bool horizontal = style.horizontal;

    auto* strip = new SummaryStrip(compact, this);
    m_first = new UsageSummaryMetric(QString(), QString(), compact, strip);
    m_first->setObjectName(QStringLiteral("firstMetric"));
    m_second = new UsageSummaryMetric(QString(), QString(), compact, strip);
    m_second->setObjectName(QStringLiteral("secondMetric"));
    auto* stripRow = new QHBoxLayout(strip);
    const int stripSide = compact ? 8 : 10;
    const int stripTop = horizontal ? 4 : compact ? 6 : 8;
    stripRow->setContentsMargins(stripSide, stripTop, stripSide, stripTop);
    stripRow->setSpacing(0);
    stripRow->addWidget(m_first, 1, Qt::AlignVCenter);
    stripRow->addWidget(new MetricDivider(compact, strip), 0, Qt::AlignVCenter);
    stripRow->addWidget(m_second, 1, Qt::AlignVCenter);

    // Horizontal needs a chart to stand beside. Without one the body is a column, though the
    // tighter horizontal margins still apply.
    const bool sideBySide = horizontal && style.showsChart;
    QBoxLayout* body = nullptr;
    if (sideBySide) {
        body = new QHBoxLayout(this);
        body->setSpacing(8);
        // With the strip's width fixed, the chart takes all the width that is left.
        strip->setFixedWidth(138);
        body->addWidget(strip, 0, Qt::AlignVCenter);
    } else {
        body = new QVBoxLayout(this);
        body->setSpacing(compact ? 6 : 8);
        body->addWidget(strip);
    }
    const int padding = horizontal ? 6 : compact ? 7 : 9;
    body->setContentsMargins(padding, padding, padding, padding);

    if (style.showsChart) {
        const auto calendar = currentCalendar();
        m_chart = new UsageBarChart({}, sideBySide || compact, *calendar, clock, this);
        // Stacked, the chart has no alignment and fills its cell; beside the strip it is centred
        // vertically at its own height.
        body->addWidget(m_chart, 1, sideBySide ? Qt::AlignVCenter : Qt::Alignment());
    }
    // m_weekOffset already holds this offset, so setUsage() sees no change and the first bars
    // appear without animation.
    setUsage(usage, weekOffset);
}

void CodexUsagePulse::setUsage(const CodexUsageSnapshot& usage, qint64 weekOffset)
{
    // Must be compared before the member is overwritten. It tells a switch to another week from
    // new numbers for the same one.
    const bool offsetChanged = weekOffset != m_weekOffset;
    m_weekOffset = weekOffset;
    const auto calendar = currentCalendar();
    const std::optional<CodexUsageWeek> week =
        usageWeek(usage, weekOffset, *calendar, m_clock.now());
    // The children keep their old contents while hidden. The flag records that the hiding was done
    // here, so that a widget hidden by its owner is not shown again below.
    if (!week) {
        m_empty = true;
        hide();
        return;
    }
    const SummaryTexts texts = summaryTexts(*week);
    m_first->setTexts(texts.firstLabel, texts.firstValue);
    m_second->setTexts(texts.secondLabel, texts.secondValue);
    // isVisible() is read before show() is called below, so a pulse that returns from the empty
    // state sets its bars at once.
    if (m_chart)
        m_chart->setWeek(*week, offsetChanged && isVisible() && !prefersReducedMotion(this));
    // Only undo our own hiding, and never turn a parentless pulse into a window.
    if (m_empty && parentWidget()) {
        // Cleared only when the pulse is shown: one without a parent keeps the flag, and can still
        // appear on a later call once it has a parent.
        m_empty = false;
        show();
    }
}

void CodexUsagePulse::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(
        QRectF(rect()).adjusted(0.35, 0.35, -0.35, -0.35), m_style.compact ? 11 : 13);
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.11f));
    strokePath(painter, shape, Palette::hairline(), 0.7);
}
