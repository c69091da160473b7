/*
 * Shows a phrase for an instant relative to a clock and keeps it current. refresh() writes the
 * text and, for a visible live label, books the moment of the next change with a shared ticker;
 * the ticker then drops the booking and calls refresh() again, which continues the cycle. Hiding
 * or destroying a label cancels its booking. The text follows the label's own clock, while the
 * waits are measured on the boot clock.
 */
#include "RelativeTimeLabel.h"

#include "platform/BootTimer.h"
#include "shared/LocalizedText.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// This clock also counts time spent suspended, so a change that fell due during sleep is overdue
// on waking.
double bootSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One timer for all visible live labels (a panel may show hundreds), woken for whichever label
// changes next. Labels that are not shown are not scheduled, so nothing wakes the app then.
class LiveTicker final : public QObject {
public:
    static LiveTicker* instance()
    {
        // The application owns the ticker and deletes it; the QPointer then turns null, so callers
        // must check the result.
        static QPointer<LiveTicker> ticker;
        if (!ticker && QCoreApplication::instance())
            ticker = new LiveTicker(QCoreApplication::instance());
        return ticker;
    }

    void schedule(RelativeTimeLabel* label, double waitSeconds)
    {
        // Replaces an earlier booking, so a label has at most one.
        m_due.insert(label, bootSeconds() + waitSeconds);
        rearm();
    }

    void cancel(RelativeTimeLabel* label)
    {
        if (m_due.remove(label))
            rearm();
    }

    bool isScheduled(const RelativeTimeLabel* label) const
    {
        return m_due.contains(const_cast<RelativeTimeLabel*>(label));
    }

private:
    explicit LiveTicker(QObject* parent)
        : QObject(parent)
        , m_timer(new BootTimer(this))
    {
        connect(m_timer, &BootTimer::timeout, this, &LiveTicker::fire);
    }

    void rearm()
    {
        if (m_due.isEmpty()) {
            m_timer->stop();
            return;
        }
        double next = std::numeric_limits<double>::max();
        for (const double due : std::as_const(m_due))
            next = std::min(next, due);
        const double wait = std::max(0.0, next - bootSeconds());
        // Rounded up to whole milliseconds: a wait of 0.0504 s becomes 51 ms. Rounding down could
        // wake the ticker before anything is due.
        m_timer->start(std::chrono::milliseconds(qint64(std::ceil(wait * 1000))));
    }

    void fire()
    {
        const double now = bootSeconds();
        // Collected first, because refresh() may book its label again and so change the hash
        // during the iteration.
        QList<RelativeTimeLabel*> due;
        for (auto it = m_due.cbegin(); it != m_due.cend(); ++it) {
            if (it.value() <= now)
                due.append(it.key());
        }
        for (RelativeTimeLabel* label : std::as_const(due)) {
            m_due.remove(label);
            label->refresh();
        }
        rearm();
    }

    BootTimer* m_timer;
    // The keys are plain pointers, so a label must cancel its booking before it is gone, as its
    // destructor does.
    QHash<RelativeTimeLabel*, double> m_due;
};

} // namespace

// The clock is kept by reference and must outlive the label.
RelativeTimeLabel::RelativeTimeLabel(const QString& prefix, double instant, const Clock& clock,
                                     Updates updates, QWidget* parent)
    : QLabel(parent)
    , m_prefix(prefix)
    , m_instant(instant)
    , m_clock(clock)
    , m_live(updates == Updates::Live)
{
    setTextFormat(Qt::PlainText);
    refresh();
}

RelativeTimeLabel::~RelativeTimeLabel()
{
    if (LiveTicker* ticker = LiveTicker::instance())
        ticker->cancel(this);
}

bool RelativeTimeLabel::isTicking() const
{
    const LiveTicker* ticker = LiveTicker::instance();
    return ticker && ticker->isScheduled(this);
}

void RelativeTimeLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    if (m_live)
        refresh();
}

void RelativeTimeLabel::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    if (LiveTicker* ticker = LiveTicker::instance())
        ticker->cancel(this);
}

void RelativeTimeLabel::refresh()
{
    // One reading serves both the phrase and the wait, so the two cannot disagree.
    const double now = m_clock.now();
    const QString shown = m_prefix + relativeTimeText(m_instant, now);
    if (shown != text())
        setText(shown);
    if (!m_live || !isVisible())
        return;
    if (LiveTicker* ticker = LiveTicker::instance()) {
        // A little past the boundary, so the next reading is already the new phrase.
        ticker->schedule(this, secondsUntilRelativeTimeChanges(m_instant, now) + 0.05);
    }
}
