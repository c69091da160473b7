/*
 * Owns the windows of the placed widgets and joins them to two event sources. The constructor
 * builds a window for each loaded placement; afterwards a reload signal reaches the windows of the
 * named kind, and window moves start a timer whose timeout writes all placements back.
 */
#include "WidgetDesk.h"

#include "WidgetFrame.h"
#include "WidgetPluginLoader.h"
#include "WidgetWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kScreenMargin = 24;

// Unplaced widgets stack down the right edge of the primary screen.
QPoint defaultPosition(const QSize& size, int top)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    return {available.right() - kScreenMargin - size.width(), available.top() + top};
}

} // namespace

WidgetDesk::WidgetDesk(const WidgetBundle& bundle, const QString& intentProgram, QObject* parent)
    : QObject(parent)
{
    int top = kScreenMargin;
    for (WidgetPlacement placement : loadPlacements(bundle)) {
        const QSize size = WidgetFrame::familySize(placement.family);
        if (!placement.position) {
            placement.position = defaultPosition(size, top);
            // Only unplaced widgets advance the stack: after a large one, 24 becomes 24 + 382 + 24
            // = 430.
            top += size.height() + kScreenMargin;
        }
        // findWidget() can't return null here, as loadPlacements() only yields kinds of this
        // bundle's widgets.
        auto window = std::make_unique<WidgetWindow>(*findWidget(bundle, placement.kind), placement,
                                                     intentProgram);
        // Each move restarts the timer: moves at 0, 200 and 400 ms lead to one save at 900 ms.
        connect(window.get(), &WidgetWindow::moved, &m_saveTimer, qOverload<>(&QTimer::start));
        m_windows.push_back(std::move(window));
    }
    connect(&m_reloadListener, &TimelineReloadListener::reloadRequested, this,
            &WidgetDesk::reloadKind);
    // A drag moves a window many times; save once it rests.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(500);
    connect(&m_saveTimer, &QTimer::timeout, this, &WidgetDesk::savePositions);
}

// Defined here because destroying the unique_ptrs needs the full WidgetWindow type, which the
// header only declares.
WidgetDesk::~WidgetDesk() = default;

void WidgetDesk::show()
{
    for (const auto& window : m_windows)
        window->show();
}

void WidgetDesk::reloadKind(const QString& kind)
{
    for (const auto& window : m_windows) {
        if (window->placement().kind == kind)
            window->reloadTimeline();
    }
}

void WidgetDesk::savePositions()
{
    QList<WidgetPlacement> placements;
    for (const auto& window : m_windows)
        placements.append(window->placement());
    savePlacements(placements);
}
