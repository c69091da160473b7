#include "WidgetWindow.h"

#include "WidgetFamilyNames.h"
#include "WidgetFrame.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>

WidgetWindow::WidgetWindow(const DesktopWidget& widget, const WidgetPlacement& placement,
                           const QString& intentProgram, const Clock& clock)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool)
    , m_widget(widget)
    , m_clock(clock)
    , m_placement(placement)
    , m_intentProgram(intentProgram)
    , m_frame(new WidgetFrame(widget, placement.family, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(widget.configuration().displayName + QStringLiteral(" — ") +
                   familyTitle(placement.family));
    setFixedSize(m_frame->size());
    if (placement.position)
        move(*placement.position);

    connect(m_frame, &WidgetFrame::intentRequested, this, &WidgetWindow::runIntent);
    connect(&m_wakeTimer, &BootTimer::timeout, this, [this] {
        if (m_clock.now() >= m_timeline.reloadAfter)
            reloadTimeline();
        else
            showCurrentEntry();
    });

    const TimelineContext context{placement.family, false};
    m_frame->showEntry(*widget.provider().placeholder(context));
    // The placeholder shows until the event loop runs, as it would while a slow provider works.
    QMetaObject::invokeMethod(this, &WidgetWindow::reloadTimeline, Qt::QueuedConnection);
}

WidgetPlacement WidgetWindow::placement() const
{
    return m_placement;
}

void WidgetWindow::reloadTimeline()
{
    const TimelineContext context{m_placement.family, false};
    m_widget.provider().getTimeline(context, [this](Timeline timeline) {
        // The provider may answer from another thread.
        QMetaObject::invokeMethod(
            this, [this, timeline = std::move(timeline)] { acceptTimeline(timeline); },
            Qt::AutoConnection);
    });
}

void WidgetWindow::acceptTimeline(Timeline timeline)
{
    if (timeline.entries.isEmpty())
        return;
    std::sort(timeline.entries.begin(), timeline.entries.end(),
              [](const auto& a, const auto& b) { return a->displayDate() < b->displayDate(); });
    m_timeline = std::move(timeline);
    showCurrentEntry();
}

// Shows the latest entry that is due (the first when none is yet) and wakes for the next entry or
// the reload, whichever comes first.
void WidgetWindow::showCurrentEntry()
{
    const double now = m_clock.now();
    const auto& entries = m_timeline.entries;
    auto next = std::find_if(entries.cbegin(), entries.cend(),
                             [now](const auto& entry) { return entry->displayDate() > now; });
    const auto current = next == entries.cbegin() ? next : std::prev(next);
    m_frame->showEntry(**current);

    double wake = m_timeline.reloadAfter;
    if (next != entries.cend() && next != current)
        wake = std::min(wake, (*next)->displayDate());
    // A timeline that is due at once must not spin the host; one far away wakes daily instead.
    const double seconds = std::clamp(wake - now, 1.0, 86400.0);
    m_wakeTimer.start(std::chrono::milliseconds(qint64(std::ceil(seconds * 1000))));
}

void WidgetWindow::runIntent(const QString& identifier)
{
    // Without a parent: a child still running when the host quits finishes on its own instead
    // of being killed in the middle of its write.
    auto* process = new QProcess;
    process->setProgram(m_intentProgram);
    process->setArguments({QStringLiteral("--intent"), identifier});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    connect(process, &QProcess::finished, this, &WidgetWindow::reloadTimeline);
    connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
}

void WidgetWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void WidgetWindow::moveEvent(QMoveEvent*)
{
    if (!isVisible())
        return;
    m_placement.position = pos();
    Q_EMIT moved();
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Quit Widgets"), qApp, &QCoreApplication::quit);
    menu.exec(event->globalPos());
}
