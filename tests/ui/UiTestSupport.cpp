/*
 * Gives the UI tests their seeded files, model, canned server replies and widget probes. The
 * seeding methods save through the program's own settings and store classes, so the model built
 * afterwards by makeModel() starts from real files. startSlowRefresh() needs that model to exist:
 * it writes a scenario file, points the environment at it and starts a refresh, whose end
 * waitForRefresh() awaits. The free functions build snapshots dated around kNow and read back what
 * the widgets show.
 */
#include "UiTestSupport.h"

#include "FakeScenario.h"
#include "model/AppSettings.h"
#include "shared/CodexUsageWeek.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/UserCalendar.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QSet>
#include <QTest>

void UiTest::seedDashboard(const CodexDashboardSnapshot& dashboard)
{
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
    // carries on.
    ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard));
}

void UiTest::seedProfiles(const QList<CodexAccountProfile>& profiles)
{
    ASSERT_TRUE(AppSettings::saveProfiles(profiles));
}

void UiTest::seedCodexPath(const QString& path)
{
    ASSERT_TRUE(AppSettings::saveExecutablePath(path));
}

AppModel& UiTest::makeModel()
{
    // A second call replaces the model, so references returned earlier become invalid.
    m_model = std::make_unique<AppModel>(m_clock);
    return *m_model;
}

void UiTest::startSlowRefresh(int delayMs)
{
    const QString scenario = m_home.home() + QStringLiteral("/slow-scenario.json");
    writeScenario(scenario, {{"replies", signedInReplies("a@example.com", 40, delayMs)}});
    // Held in a member so that the variable outlives this call, since the refresh is still running
    // when it returns.
    m_scenario =
        std::make_unique<ScopedEnvironment>("METERLY_FAKE_SCENARIO", scenario.toLocal8Bit());
    m_model->setCodexPath(fakeCodexPath());
    m_model->refresh();
}

bool UiTest::waitForRefresh()
{
    return waitUntil([this] { return !m_model->isRefreshing(); });
}

CodexLimitWindow limitWindow(const QString& title, qint64 usedPercent,
                             std::optional<double> resetsAt)
{
    // The id is the title in lower case: "Weekly" gets "weekly".
    return {title.toLower(), title, usedPercent, resetsAt, std::nullopt};
}

CodexAccountSnapshot accountWithWindows(const QString& id, const QList<CodexLimitWindow>& windows,
                                        std::optional<QString> plan, double fetchedAt)
{
    CodexAccountSnapshot account;
    account.id = id;
    account.name = id;
    account.limits = CodexLimitSnapshot{fetchedAt, plan, windows, std::nullopt, {}};
    return account;
}

CodexUsageSnapshot usageReaching(int weeksBack)
{
    const auto calendar = currentCalendar();
    CodexUsageSnapshot usage;
    usage.fetchedAt = kNow;
    // Oldest day first, one bucket per day with today included. For weeksBack 2 that is 15
    // buckets, from 25 March with 1014 tokens to 8 April with 1000, so each day's value tells how
    // far back it lies.
    for (int day = weeksBack * 7; day >= 0; --day)
        usage.dailyUsageBuckets.append({dayKey(kNow - day * 86400.0, *calendar), 1000 + day});
    return usage;
}

QJsonObject signedInReplies(const QString& email, qint64 usedPercent, int delayMs)
{
    const auto delayed = [delayMs](QJsonObject reply) {
        reply.insert("delayMs", delayMs);
        return reply;
    };
    // The reset is sent in Unix seconds, one hour after kNow, hence the shift from the reference
    // date that kNow counts from.
    const QJsonObject window{{"usedPercent", usedPercent},
                             {"windowDurationMins", 300},
                             {"resetsAt", qint64(kNow + kReferenceDateUnixSeconds) + 3600}};
    return {
        {"account/read",
         delayed(fake::result(QJsonObject{
             {"account", QJsonObject{{"type", "chatgpt"}, {"email", email}, {"planType", "plus"}}},
             {"requiresOpenaiAuth", true}}))},
        {"account/rateLimits/read",
         delayed(fake::result(QJsonObject{{"rateLimits", QJsonObject{{"primary", window}}}}))},
        {"account/usage/read", delayed(fake::result(QJsonObject{{"dailyUsageBuckets", QJsonArray{}},
                                                                {"summary", QJsonObject{}}}))},
    };
}

void settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not by itself delete objects queued with deleteLater() outside an event
    // loop, so those events are sent explicitly, for every receiver.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QImage renderToPng(QWidget* widget, const QString& name)
{
    settle();
    QImage image(widget->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget->render(&image);
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/ui-renders");
    QDir().mkpath(folder);
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

bool looksDrawn(const QImage& image)
{
    // Samples every third pixel both ways, about a ninth of the image. Antialiased text and
    // gradients easily pass 100 colours; a null image has none and fails.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() > 100;
}

QString textOf(const QWidget* root, const QString& objectName)
{
    // findChild() searches all descendants but not the root itself. A missing widget stays null
    // through both casts and ends at the empty string.
    const auto* widget = root ? root->findChild<QWidget*>(objectName) : nullptr;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

QColor textColorOf(const QWidget* root, const QString& objectName)
{
    const auto* widget = root ? root->findChild<QWidget*>(objectName) : nullptr;
    // An invalid QColor marks a missing widget.
    return widget ? widget->palette().color(QPalette::WindowText) : QColor();
}
