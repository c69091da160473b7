// Desktop notifications against a stand-in notification server on the real session bus: which
// alerts a refresh raises, that each is shown once (also across a restart), that a newer alert
// about a window replaces the older one, that clicking opens the panel, and that a desktop
// without a notification server costs nothing.

#include "FakeScenario.h"
#include "NotificationStandIn.h"
#include "UiTestSupport.h"
#include "app/DesktopNotifier.h"
#include "model/AppSettings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>

namespace {

constexpr double kHour = 3600;
const QString kId = QStringLiteral("work");

// Waits until what this process sent the notification server before has been answered: the bus
// keeps one connection's calls and their replies in order, so once a later call is answered here,
// every earlier reply has been handled.
bool answeredSoFar()
{
    QDBusPendingCallWatcher marker(QDBusConnection::sessionBus().asyncCall(
        QDBusMessage::createMethodCall("org.freedesktop.Notifications",
                                       "/org/freedesktop/Notifications",
                                       "org.freedesktop.Notifications", "GetCapabilities")));
    QSignalSpy finished(&marker, &QDBusPendingCallWatcher::finished);
    return waitUntil([&] { return !finished.isEmpty(); });
}

// The actions this process's session connection hears clicked, heard in the order the notifier
// hears them.
class ActionListener : public QObject {
    Q_OBJECT
public:
    ActionListener()
    {
        QDBusConnection::sessionBus().connect("org.freedesktop.Notifications",
                                              "/org/freedesktop/Notifications",
                                              "org.freedesktop.Notifications", "ActionInvoked",
                                              this, SLOT(onActionInvoked(uint, QString)));
    }
    QList<uint> heard;

public Q_SLOTS:
    void onActionInvoked(uint id, const QString&) { heard.append(id); }
};

// ICU writes a narrow no-break space before AM and PM.
QString plain(QString text)
{
    return text.replace(QChar(0x202F), QLatin1Char(' '));
}

CodexLimitWindow window(const QString& id, const QString& title, qint64 used, double resetsAt,
                        qint64 minutes)
{
    return {id, title, used, resetsAt, minutes};
}

class DesktopAlerts : public UiTest {
protected:
    void SetUp() override
    {
        // A test process running beside this one may hold the name for a moment.
        if (!waitUntil([this] { return m_standIn.serve(); }))
            GTEST_SKIP() << "No session bus to serve notifications on";
        m_folder = QDir::homePath() + "/Work";
        QDir().mkpath(m_folder);
        seedProfiles({{kId, "Work", m_folder}});
        seedCodexPath(fakeCodexPath());
        failReads();
    }

    // Every read of the account fails, so a refresh keeps the seeded limits.
    void failReads()
    {
        writeScenarioForHome(
            m_folder,
            {{"replies", QJsonObject{{"account/rateLimits/read", fake::errorMessage("offline")}}}});
    }

    // The model and the notifier wired as the app wires them.
    void start()
    {
        makeModel();
        m_notifier = std::make_unique<DesktopNotifier>(m_clock);
        QObject::connect(m_model.get(), &AppModel::alertsDue, m_notifier.get(),
                         &DesktopNotifier::show);
    }

    // Refreshes and collects what reached the server.
    QList<ReceivedNotification> refreshAndCollect()
    {
        const qsizetype before = m_standIn.received().size();
        m_model->refresh();
        EXPECT_TRUE(waitForRefresh());
        EXPECT_TRUE(answeredSoFar());
        return m_standIn.received().mid(before);
    }

    NotificationStandIn m_standIn;
    std::unique_ptr<DesktopNotifier> m_notifier;
    QString m_folder;
};

TEST_F(DesktopAlerts, EachKindIsShownOnceAlsoAfterARestart)
{
    CodexAccountSnapshot work = accountWithWindows(kId, {});
    work.name = "Work";
    work.limits->windows = {window("codex-300", "5-hour", 92, kNow + kHour, 300),
                            window("codex-10080", "Weekly", 55, kNow + 24 * kHour, 10080)};
    work.limits->resetCredits = {{"reset-1-0", "Full reset", kNow + 48 * kHour, "rc_1"}};
    seedDashboard({kNow, {work}});
    // The weekly window went from 50 to 55 % in the last quarter hour: it runs out in two hours.
    PaceReadings readings;
    CodexAccountSnapshot earlier = work;
    earlier.limits->windows[1].usedPercent = 50;
    readings.record({kNow - 1800, {earlier}}, kNow - 1800);
    readings.record({kNow - 900, {work}}, kNow - 900);
    ASSERT_TRUE(AppSettings::savePaceReadings(readings));
    start();

    const QList<ReceivedNotification> shown = refreshAndCollect();

    // The account's three alerts share one notification, led by the critical one.
    ASSERT_EQ(shown.size(), 1);
    const ReceivedNotification& n = shown.at(0);
    EXPECT_EQ(n.summary, "Work \u00B7 5-hour: 8% left");
    EXPECT_EQ(plain(n.body), "Resets 4:00 PM (in 1 hr.)\n"
                             "Also: Weekly: runs out at 5:00 PM\n"
                             "Also: Reset credit expires in 2 days");
    EXPECT_EQ(n.hints.value("urgency").toInt(), 2);
    EXPECT_EQ(n.appName, "Meterly");
    EXPECT_EQ(n.appIcon, "dev.meterly.Meterly");
    EXPECT_EQ(n.replacesId, 0u);
    EXPECT_EQ(n.hints.value("desktop-entry").toString(), "dev.meterly.Meterly");
    EXPECT_EQ(n.actions, QStringList({"default", "Open Meterly"}));

    EXPECT_TRUE(refreshAndCollect().isEmpty());
    start();
    EXPECT_TRUE(refreshAndCollect().isEmpty());
}

TEST_F(DesktopAlerts, ANewerAlertReplacesTheOlderOneOfItsWindow)
{
    CodexAccountSnapshot work = accountWithWindows(kId, {});
    work.name = "Work";
    work.limits->windows = {window("codex-300", "5-hour", 80, kNow + 600, 300)};
    seedDashboard({kNow, {work}});
    start();
    AlertSettings settings = m_model->alertSettings();
    settings.windowReset = true;
    m_model->setAlertSettings(settings);

    const QList<ReceivedNotification> low = refreshAndCollect();
    ASSERT_EQ(low.size(), 1);
    EXPECT_EQ(low.at(0).summary, "Work \u00B7 5-hour: 20% left");

    // The period ends; the next read shows the window's new period.
    m_clock.advance(700);
    writeScenarioForHome(m_folder, {{"replies", signedInReplies("a@example.com", 3)}});
    const QList<ReceivedNotification> reset = refreshAndCollect();
    ASSERT_EQ(reset.size(), 1);
    EXPECT_EQ(reset.at(0).summary, "Work \u00B7 5-hour has reset: 97% left");
    EXPECT_EQ(reset.at(0).replacesId, low.at(0).id);
}

TEST_F(DesktopAlerts, ABlockIsAnnouncedOnceAndAResetWaitsForTheServerToAllowUse)
{
    start();
    AlertSettings settings = m_model->alertSettings();
    settings.windowReset = true;
    m_model->setAlertSettings(settings);
    // Reads answer a 5-hour window and the server's word on whether the account may be used.
    const auto serverSays = [&](qint64 used, double resetsAt, const QJsonObject& result,
                                const QJsonObject& snapshot = {}) {
        QJsonObject rateLimits = snapshot;
        rateLimits.insert("primary",
                          QJsonObject{{"usedPercent", used},
                                      {"windowDurationMins", 300},
                                      {"resetsAt", qint64(resetsAt + kReferenceDateUnixSeconds)}});
        QJsonObject reply = result;
        reply.insert("rateLimits", rateLimits);
        QJsonObject replies = signedInReplies("a@example.com", 0);
        replies.insert("account/rateLimits/read", fake::result(reply));
        writeScenarioForHome(m_folder, {{"replies", replies}});
    };
    const QJsonObject notAllowed{{"ordinaryUsageAllowed", false}};
    const QJsonObject allowed{{"ordinaryUsageAllowed", true}};

    serverSays(100, kNow + 600, notAllowed, {{"rateLimitReachedType", "rate_limit_reached"}});
    const QList<ReceivedNotification> blocked = refreshAndCollect();
    ASSERT_EQ(blocked.size(), 1);
    EXPECT_EQ(blocked.at(0).summary, "Work: Limit reached");
    EXPECT_EQ(plain(blocked.at(0).body), "Codex can be used again 3:10 PM (in 10 min.)\n"
                                         "Also: 5-hour: 0% left");
    EXPECT_EQ(blocked.at(0).hints.value("urgency").toInt(), 2);
    EXPECT_TRUE(refreshAndCollect().isEmpty());

    // The period is over and the window shows a fresh one, but the server still says no: the
    // same block goes on, and the reset is not announced.
    m_clock.advance(700);
    serverSays(0, m_clock.now() + 5 * kHour, notAllowed);
    EXPECT_TRUE(refreshAndCollect().isEmpty());

    serverSays(0, m_clock.now() + 5 * kHour, allowed);
    const QList<ReceivedNotification> usable = refreshAndCollect();
    ASSERT_EQ(usable.size(), 1);
    EXPECT_EQ(usable.at(0).summary, "Work \u00B7 5-hour has reset: 100% left");

    // Blocked again: a new block, announced again.
    serverSays(10, m_clock.now() + 5 * kHour, notAllowed);
    const QList<ReceivedNotification> again = refreshAndCollect();
    ASSERT_EQ(again.size(), 1);
    EXPECT_EQ(again.at(0).summary, "Work: Usage not allowed now");
    EXPECT_EQ(again.at(0).body, "Codex says this account may not be used now");
}

TEST_F(DesktopAlerts, CreditsDueTogetherShareOneNotificationAndChurningIdsNeverRepeatIt)
{
    // The client drops credits that expired by the wall clock, so the model's clock is now.
    m_clock.advance(Clock::system().now() - m_clock.now());
    start();
    // A server that names its three credits anew on every read.
    const auto serveCredits = [&](int read) {
        QJsonArray credits;
        for (int i = 0; i < 3; ++i) {
            const double expiresAt = m_clock.now() + (30 + i) * kHour;
            credits.append(
                QJsonObject{{"id", QStringLiteral("rc_%1_%2").arg(read).arg(i)},
                            {"status", "available"},
                            {"grantedAt", 0},
                            {"resetType", "codexRateLimits"},
                            {"expiresAt", qint64(expiresAt + kReferenceDateUnixSeconds)}});
        }
        QJsonObject replies = signedInReplies("a@example.com", 10);
        QJsonObject answer = replies.value("account/rateLimits/read").toObject();
        QJsonObject result = answer.value("result").toObject();
        result.insert("rateLimitResetCredits",
                      QJsonObject{{"availableCount", 3}, {"credits", credits}});
        answer.insert("result", result);
        replies.insert("account/rateLimits/read", answer);
        writeScenarioForHome(m_folder, {{"replies", replies}});
    };

    QList<ReceivedNotification> shown;
    for (int read = 0; read < 40; ++read) {
        serveCredits(read);
        shown += refreshAndCollect();
    }

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.at(0).summary.startsWith("Work \u00B7 3 reset credits expire, the first in"))
        << shown.at(0).summary.toStdString();
}

TEST_F(DesktopAlerts, ClickingAnAlertAsksForThePanel)
{
    DesktopNotifier notifier(m_clock);
    QSignalSpy open(&notifier, &DesktopNotifier::openRequested);
    DesktopAlert alert;
    alert.replaceKey = "work/5-hour";
    alert.accountName = "Work";
    alert.windowTitle = "5-hour";
    alert.resetsAt = kNow + kHour;
    notifier.show({alert});
    ASSERT_TRUE(waitUntil([&] { return !m_standIn.received().isEmpty(); }));
    const uint id = m_standIn.received().constFirst().id;

    m_standIn.invokeAction(id, "default");
    ASSERT_TRUE(waitUntil([&] { return open.count() == 1; }));
    // Another program's notification is not ours to answer: once a later click has come, still
    // one.
    ActionListener listener;
    m_standIn.invokeAction(id + 100, "default");
    m_standIn.invokeAction(id + 200, "marker");
    ASSERT_TRUE(waitUntil([&] { return listener.heard.contains(id + 200); }));
    EXPECT_EQ(open.count(), 1);
}

TEST_F(DesktopAlerts, NamesInABodyStayTextWhereTheServerReadsMarkup)
{
    DesktopAlert first;
    first.replaceKey = "work/5-hour";
    first.accountName = "Work";
    first.windowTitle = "5-hour";
    first.resetsAt = kNow + kHour;
    DesktopAlert second = first;
    second.replaceKey = "work/spark";
    second.windowTitle = "<b>Spark</b> & co";
    const struct {
        bool bodyMarkup;
        const char* lastLine;
    } cases[] = {
        {false, "Also: <b>Spark</b> & co: 0% left"},
        {true, "Also: &lt;b&gt;Spark&lt;/b&gt; &amp; co: 0% left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bodyMarkup);
        m_standIn.setBodyMarkup(c.bodyMarkup);
        const qsizetype before = m_standIn.received().size();
        DesktopNotifier notifier(m_clock);
        notifier.show({first, second});
        ASSERT_TRUE(waitUntil([&] { return m_standIn.received().size() > before; }));
        const ReceivedNotification& n = m_standIn.received().constLast();
        EXPECT_EQ(n.summary, "Work \u00B7 5-hour: 0% left");
        EXPECT_EQ(n.body.split('\n').constLast(), c.lastLine);
    }
}

class DesktopAlertsWithoutServer : public UiTest {};

QStringList g_messages;

TEST_F(DesktopAlertsWithoutServer, NothingIsShownNothingWaitsAndOneLineIsLogged)
{
    g_messages.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            g_messages.append(message);
        });
    DesktopNotifier notifier(m_clock);
    DesktopAlert alert;
    alert.accountName = "Work";
    for (int i = 0; i < 3; ++i) {
        alert.replaceKey = QString::number(i);
        notifier.show({alert});
    }
    EXPECT_TRUE(answeredSoFar());
    qInstallMessageHandler(previous);
    EXPECT_LE(g_messages.size(), 1) << g_messages.join('\n').toStdString();
}

// At login the notification server comes on the bus after Meterly.
TEST_F(DesktopAlertsWithoutServer, AlertsRaisedBeforeTheServerAppearsReachItOnceEach)
{
    DesktopNotifier notifier(m_clock);
    DesktopAlert alert;
    alert.accountName = "Work";
    alert.windowTitle = "5-hour";
    alert.resetsAt = kNow + kHour;
    alert.replaceKey = "work/5-hour";
    alert.remainingPercent = 20;
    notifier.show({alert});
    alert.remainingPercent = 10;
    notifier.show({alert});
    alert.replaceKey = "work/weekly";
    alert.windowTitle = "Weekly";
    notifier.show({alert});
    // Every call has failed before the server comes.
    EXPECT_TRUE(answeredSoFar());

    NotificationStandIn server;
    ASSERT_TRUE(waitUntil([&] { return server.serve(); }));
    // The account's latest alert per window, in one notification.
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 1; }));
    EXPECT_TRUE(answeredSoFar());
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(server.received().at(0).summary, "Work \u00B7 5-hour: 10% left");
    EXPECT_EQ(server.received().at(0).body.split('\n').constLast(), "Also: Weekly: 10% left");

    // None comes again: the next alert is the only one after them.
    alert.replaceKey = "work/monthly";
    notifier.show({alert});
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 2; }));
    EXPECT_TRUE(answeredSoFar());
    EXPECT_EQ(server.received().size(), 2);
}

} // namespace

#include "DesktopAlertsTest.moc"
