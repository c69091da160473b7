/*
 * Keeps the range text, the two buttons, the focus and the spoken notice in step with one week
 * offset. The buttons hold no week of their own: a click, or an arrow key that eventFilter() turns
 * into a click, only passes a step to `moveWeek`, and the display changes when setWeek() is called
 * with the new offset. The constructor fills the heading through the same setWeek(), so the first
 * display and later paging follow one path.
 */
#include "MenuUsageWeekNavigator.h"

#include "SpokenNotice.h"
#include "UsageNavigationButtonStyle.h"
#include "shared/CodexUsageWeek.h"
#include "shared/UserCalendar.h"
#include "visuals/Fonts.h"
#include "visuals/Painting.h"
#include "visuals/Palette.h"
#include "visuals/SymbolIcon.h"
#include "visuals/TextStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A rounded indigo square with the waveform symbol.
class WaveformBadge final : public QWidget {
public:
    explicit WaveformBadge(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(continuousRoundedRect(rect(), 8), withOpacity(Palette::indigo(), 0.22));
        // Integer division puts the 13 px symbol at (30 - 13) / 2 = 8, which leaves 8 px before it
        // and 9 px after it.
        constexpr int symbolSize = 13;
        symbolIcon(Symbol::Waveform, Palette::periwinkle())
            .paint(&painter, QRect((width() - symbolSize) / 2, (height() - symbolSize) / 2,
                                   symbolSize, symbolSize));
    }
};

} // namespace

MenuUsageWeekNavigator::MenuUsageWeekNavigator(const CodexDashboardSnapshot& dashboard,
                                               qint64 weekOffset,
                                               std::function<void(qint64)> moveWeek,
                                               const Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_previous(
          usageNavigationButton(Symbol::ChevronLeft, QStringLiteral("Previous usage week"), this))
    , m_range(styledLabel(QString(), tracked(microFont(), 0.45), Palette::textSecondary(), this))
    , m_next(usageNavigationButton(Symbol::ChevronRight, QStringLiteral("Next usage week"), this))
    , m_notice(new SpokenNotice(this))
{
    setObjectName(QStringLiteral("menuUsageWeekNavigator"));
    m_previous->setObjectName(QStringLiteral("previousWeekButton"));
    m_next->setObjectName(QStringLiteral("nextWeekButton"));
    m_range->setObjectName(QStringLiteral("weekRangeLabel"));
    // Ranges narrower than 82 px all take the same room, so the previous button stays put while
    // paging between them.
    m_range->setMinimumWidth(82);
    m_range->setAlignment(Qt::AlignCenter);
    // Each lambda holds its own copy of `moveWeek`, so the constructor's argument need not outlive
    // the call.
    connect(m_previous, &QPushButton::clicked, this, [moveWeek] { moveWeek(-1); });
    connect(m_next, &QPushButton::clicked, this, [moveWeek] { moveWeek(+1); });
    // The filter sees a key before the focused button does, ahead of the button's own use of the
    // arrow keys.
    m_previous->installEventFilter(this);
    m_next->installEventFilter(this);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(styledLabel(QStringLiteral("TOKEN ACTIVITY"), tracked(microFont(), 0.85),
                                  Palette::periwinkle(), this));
    titles->addWidget(styledLabel(QStringLiteral("WEEKLY PULSE"), tracked(microFont(), 0.35),
                                  Palette::textSecondary(), this));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(9, 9, 9, 9);
    row->setSpacing(9);
    row->addWidget(new WaveformBadge(this));
    row->addLayout(titles);
    row->addStretch();
    row->addWidget(m_previous);
    row->addWidget(m_range);
    row->addWidget(m_next);
    // Comes last because it fills and enables the widgets set up above. The label is still empty
    // here, which keeps this first week silent.
    setWeek(dashboard, weekOffset);
}

void MenuUsageWeekNavigator::setWeek(const CodexDashboardSnapshot& dashboard, qint64 weekOffset)
{
    const auto calendar = currentCalendar();
    // The clock is read once, so the week shown and the oldest offset are judged at the same
    // moment even if a week ends meanwhile.
    const double now = m_clock.now();
    const std::optional<CodexUsageWeek> week = usageWeek(dashboard, weekOffset, *calendar, now);
    // Without a week there is nothing to dereference below; the old range and button states stay
    // as they were behind the hidden widget.
    if (!week) {
        hide();
        return;
    }
    // The label's old text doubles as the record of the last week shown. Empty text means a first
    // fill and equal text a refresh of the same week, and neither is spoken; the comparison
    // therefore has to come before setText().
    const QString range = rangeLabel(*week, timeLocale(), *calendar);
    // The focus stays on the button that paged; the reader hears where it went.
    const bool paged = !m_range->text().isEmpty() && m_range->text() != range;
    m_range->setText(range);
    m_range->setAccessibleName(QStringLiteral("Usage week ") + range);
    if (paged)
        m_notice->speak(m_range->accessibleName());
    // Offsets count back from 0, the current week. With an oldest offset of -3, an offset of -3
    // turns the previous button off and the next one on; an offset of 0 does the reverse.
    const bool previousEnabled = oldestWeekOffset(dashboard, *calendar, now) < weekOffset;
    const bool nextEnabled = weekOffset < 0;
    // Paging to the last week disables the button that did it; the focus stays in the navigator,
    // on the other button, which must be on before it can take the focus.
    m_previous->setEnabled(m_previous->isEnabled() || previousEnabled);
    // This first pass only turns buttons on. Going from 0 to an oldest week of -1, the next button
    // comes on while the previous one is still on, so the focus can move across before the second
    // pass turns the previous one off.
    m_next->setEnabled(m_next->isEnabled() || nextEnabled);
    if (m_previous->hasFocus() && !previousEnabled && nextEnabled)
        m_next->setFocus(Qt::OtherFocusReason);
    else if (m_next->hasFocus() && !nextEnabled && previousEnabled)
        m_previous->setFocus(Qt::OtherFocusReason);
    m_previous->setEnabled(previousEnabled);
    m_next->setEnabled(nextEnabled);
    // Brings the heading back after a dashboard without a week. Without a parent, show() would
    // open it as a window of its own.
    if (parentWidget())
        show();
}

bool MenuUsageWeekNavigator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_previous || watched == m_next)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QPushButton* step = key == Qt::Key_Left    ? m_previous
                            : key == Qt::Key_Right ? m_next
                                                   : nullptr;
        // click() runs the same path as the mouse. The key is consumed even when that button is
        // disabled, so an arrow at either end does nothing rather than moving the focus.
        if (step) {
            if (step->isEnabled())
                step->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MenuUsageWeekNavigator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 0.8 px border, so the stroke's outer edge falls on the widget's
    // edge and is not cut off.
    const QPainterPath shape =
        continuousRoundedRect(QRectF(rect()).adjusted(0.4, 0.4, -0.4, -0.4), 14);
    painter.fillPath(shape, unitLinearGradient({0, 0.5}, {1, 0.5},
                                               {{0, withOpacity(Palette::indigo(), 0.13)},
                                                {1, QColor::fromRgbF(0, 0, 0, 0.14f)}}));
    strokePath(painter, shape, withOpacity(Palette::periwinkle(), 0.19), 0.8);
}
