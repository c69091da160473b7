// A running host's placed widgets, with the real plug-in loaded as the host loads it.

#include "host/WidgetDesk.h"

#include "TempConfigHome.h"
#include "TestChildren.h"
#include "TestWaiting.h"
#include "WidgetTestSupport.h"
#include "host/VisibleTexts.h"
#include "host/WidgetFrame.h"
#include "host/WidgetPluginLoader.h"
#include "host/WidgetWindow.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/SharedSnapshotStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

class WidgetDesks : public ::testing::Test {
protected:
    // The static local loads the plug-in on the first call and keeps it for the rest of the
    // process, so the desks of all tests share one bundle.
    static const WidgetBundle& bundle()
    {
        static const auto loaded = loadWidgetBundle(QStringLiteral(METERLY_PLUGIN_DIR));
        EXPECT_TRUE(loaded.hasValue()) << loaded.error().toStdString();
        return *loaded.value();
    }

    void SetUp() override
    {
        QCoreApplication::setApplicationName(QStringLiteral("MeterlyWidgetHost"));
    }

    // Goes through Qt's top-level widgets instead of asking the desk, so it sees the windows that
    // exist right now. Their order is not defined.
    static QList<WidgetWindow*> windows()
    {
        QList<WidgetWindow*> result;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<WidgetWindow*>(widget))
                result.append(window);
        }
        return result;
    }

    // False too while there is no window or more than one, so waiting on it also waits for the
    // single window.
    static bool showsText(const QString& text)
    {
        const auto shown = windows();
        return shown.size() == 1 && visibleTexts(shown.first()).contains(text);
    }

    // Names the accounts A0, A1 and so on. The count comes back in the header as "1 CONNECTED" or
    // "2 CONNECTED", which tells the old timeline from the new one.
    static void saveAccounts(int count)
    {
        CodexDashboardSnapshot dashboard{Clock::system().now(), {}};
        for (int i = 0; i < count; ++i)
            dashboard.accounts.append(accountNamed(QStringLiteral("A%1").arg(i), limitsWith({20})));
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard).hasValue());
    }

    TempConfigHome m_home;
};

} // namespace

TEST_F(WidgetDesks, ShowsTheStoredPlacementsElseOneLargeWidget)
{
    {
        // Nothing is stored yet, so one Large widget stands in. The inner scope ends this desk
        // before the next is built; its window would otherwise be counted below.
        WidgetDesk desk(bundle(), QStringLiteral(METERLY_WIDGET_HOST));
        ASSERT_EQ(windows().size(), 1);
        EXPECT_EQ(windows().first()->size(), WidgetFrame::familySize(WidgetFamily::Large));
    }
    // Three placements but two windows: the one whose kind the bundle does not offer is left out.
    savePlacements(
        {{TimelineReloadSignal::kMeterlyWidgetKind, WidgetFamily::Small, QPoint(40, 60)},
         {QStringLiteral("NoSuchWidget"), WidgetFamily::Large, std::nullopt},
         {TimelineReloadSignal::kMeterlyWidgetKind, WidgetFamily::Medium, std::nullopt}});
    WidgetDesk desk(bundle(), QStringLiteral(METERLY_WIDGET_HOST));
    const QList<WidgetWindow*> shown = windows();
    ASSERT_EQ(shown.size(), 2);
    // Sorted because the windows come in no set order.
    QList<WidgetFamily> families{shown[0]->placement().family, shown[1]->placement().family};
    std::sort(families.begin(), families.end());
    EXPECT_EQ(families, QList<WidgetFamily>({WidgetFamily::Small, WidgetFamily::Medium}));
    for (const WidgetWindow* window : shown) {
        if (window->placement().family == WidgetFamily::Small) {
            // Small is the one stored with a position; Medium has none to compare.
            EXPECT_EQ(window->pos(), QPoint(40, 60));
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Meterly — Small widget"));
        } else {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Meterly — Medium widget"));
        }
    }
}

TEST_F(WidgetDesks, ReloadRequestForItsKindRebuildsTheTimeline)
{
    if (!ReloadSignalRecorder::sessionBusAvailable())
        GTEST_SKIP() << "needs a session bus: run under dbus-run-session";
    saveAccounts(1);
    WidgetDesk desk(bundle(), QStringLiteral(METERLY_WIDGET_HOST));
    desk.show();
    // The first timeline must be up before the store changes, or the desk could read two accounts
    // from the start and the later checks would prove nothing.
    EXPECT_TRUE(waitUntil([] { return showsText(QStringLiteral("1 CONNECTED")); }));

    saveAccounts(2);
    ReloadSignalRecorder recorder;
    TimelineReloadSignal::send(QStringLiteral("SomeOtherWidget"));
    // Called for its wait, not its result: once its sentinel is back, the signal for the other
    // kind has passed over the bus as well.
    recorder.kindsSoFar();
    EXPECT_TRUE(showsText(QStringLiteral("1 CONNECTED")));

    TimelineReloadSignal::send(TimelineReloadSignal::kMeterlyWidgetKind);
    EXPECT_TRUE(waitUntil([] { return showsText(QStringLiteral("2 CONNECTED")); }));
}

TEST_F(WidgetDesks, WeekButtonRunsItsIntentInAProcessThenReloads)
{
    // Usage up to three weeks back leaves room to page from offset 0 to −1.
    const CodexDashboardSnapshot dashboard{Clock::system().now(),
                                           {accountNamed(QStringLiteral("Used"), limitsWith({20}),
                                                         usageReaching(3, Clock::system().now()))}};
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard).hasValue());
    WidgetDesk desk(bundle(), QStringLiteral(METERLY_WIDGET_HOST));
    desk.show();
    // Looks the button up on each call, because a new timeline entry replaces the view and a kept
    // pointer would dangle.
    const auto nextButton = [] {
        const auto shown = windows();
        return shown.size() == 1
                   ? shown.first()->findChild<QAbstractButton*>(QStringLiteral("nextWeekButton"))
                   : nullptr;
    };
    // The timeline's entry replaces the placeholder, which shows the current week too.
    ASSERT_TRUE(waitUntil([&] { return nextButton() && !nextButton()->isEnabled(); }));

    // Children from before, such as the test's own session bus, stay.
    const QString children = QStringLiteral("/proc/self/task/%1/children").arg(getpid());
    // The main thread's task id equals the process id, so this file lists the children it started.
    // With no children the list holds one empty entry, which matches itself in the comparison
    // below.
    const auto childrenNow = [&] {
        QFile file(children);
        return file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ')
                                              : QList<QByteArray>{"unreadable"};
    };
    const QList<QByteArray> childrenBefore = childrenNow();

    auto* previous =
        child<QAbstractButton>(windows().first(), QStringLiteral("previousWeekButton"));
    ASSERT_TRUE(previous);
    previous->click();
    // Next is enabled only away from the current week, so this shows that the new offset has
    // reached the view.
    EXPECT_TRUE(waitUntil([&] { return nextButton() && nextButton()->isEnabled(); }));
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -1);
    // The reload may come over the bus before the intent's process has ended; once it has, its
    // process object deletes itself.
    EXPECT_TRUE(waitUntil([&] {
        const QList<QByteArray> now = childrenNow();
        return std::all_of(now.cbegin(), now.cend(),
                           [&](const QByteArray& pid) { return childrenBefore.contains(pid); });
    }));
    // Deferred deletions wait for an event loop; this carries them out before the desk goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
