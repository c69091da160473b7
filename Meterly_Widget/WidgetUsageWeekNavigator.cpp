/*
 * Shows the range of the chosen usage week between two step buttons, or hides itself when
 * usageWeek finds none for the offset. The buttons do not change the label: each is bound to an
 * intent that moves the stored offset and asks for a reload. The enabled states are worked out
 * once, in the constructor, from the offset passed in.
 */
#include "WidgetUsageWeekNavigator.h"

#include "UsageWeekIntents.h"
#include "WidgetLabels.h"
#include "shared/CodexUsageWeek.h"
#include "shared/UserCalendar.h"
#include "visuals/Fonts.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int kChevronSize = 9;

// A 16-point chevron on a faint disc; the host runs the intent bound to it.
class WeekStepButton final : public QAbstractButton {
public:
    WeekStepButton(Symbol symbol, const QString& accessibleName);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

WeekStepButton::WeekStepButton(Symbol symbol, const QString& accessibleName)
{
    setIcon(symbolIcon(symbol, Palette::textPrimary()));
    setAccessibleName(accessibleName);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // The button takes no keyboard focus, by click or by tab.
    setFocusPolicy(Qt::NoFocus);
}

void WeekStepButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, qRound(0.08 * 255)));
    painter.drawEllipse(rect());
    // Whole-number division puts the 9-wide symbol at (16 - 9) / 2 = 3, which leaves 4 on the
    // right and at the bottom.
    const QRect symbol((width() - kChevronSize) / 2, (height() - kChevronSize) / 2, kChevronSize,
                       kChevronSize);
    icon().paint(&painter, symbol, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

} // namespace

WidgetUsageWeekNavigator::WidgetUsageWeekNavigator(const CodexDashboardSnapshot& dashboard,
                                                   qint64 weekOffset, const Clock& clock,
                                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("usageWeekNavigator"));
    const auto calendar = currentCalendar();
    const double now = clock.now();
    const auto week = usageWeek(dashboard, weekOffset, *calendar, now);
    if (!week) {
        // An explicit hide lasts when the parent is shown later. No layout or button has been made
        // by then.
        setVisible(false);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    auto* previous = new WeekStepButton(Symbol::ChevronLeft, QStringLiteral("Previous usage week"));
    previous->setObjectName(QStringLiteral("previousWeekButton"));
    // Offsets count back from 0, so with an oldest offset of -5 the button works at -4 and is
    // disabled at -5.
    previous->setEnabled(weekOffset > oldestWeekOffset(dashboard, *calendar, now));
    // The intent steps from the offset in the store, not from the one drawn here, and clamps the
    // result itself, so the enabled state is not the only limit.
    bindIntent(previous, PreviousUsageWeekIntent());
    row->addWidget(previous);

    QLabel* range = oneLineLabel(rangeLabel(*week, timeLocale(), *calendar),
                                 tracked(microFont(), 0.25), Palette::textPrimary());
    range->setObjectName(QStringLiteral("weekRange"));
    row->addWidget(range);

    auto* next = new WeekStepButton(Symbol::ChevronRight, QStringLiteral("Next usage week"));
    next->setObjectName(QStringLiteral("nextWeekButton"));
    // Week 0 is the newest that can be reached, so the step forward is open only from a negative
    // offset.
    next->setEnabled(weekOffset < 0);
    bindIntent(next, NextUsageWeekIntent());
    row->addWidget(next);
}
