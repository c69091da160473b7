// The real `meterly` under X11 and a stand-in StatusNotifierWatcher on the test's session bus that
// acts in the order real bars do: the item registers once per host start, only once a host is
// there, whether the bar came first or later, restarted whole or restarted its host alone.

#include "UiTestSupport.h"
#include "platform/InstanceSocket.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class UiTray : public UiTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") ||
            qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs an X display and a session bus";
        ASSERT_TRUE(m_runtime.isValid());
        m_runtimeEnvironment =
            std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        seedCodexPath(m_home.home() + "/no-such-codex");
    }

    void TearDown() override
    {
        stopMeterly();
        stopWatcher();
    }

    void startWatcher()
    {
        m_watcher = std::make_unique<QProcess>();
        m_watcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_watcher->start(METERLY_FAKE_TRAY_WATCHER, {});
        m_lines.clear();
        ASSERT_EQ(nextLine(), "ready");
    }

    void stopWatcher()
    {
        if (!m_watcher)
            return;
        m_watcher->closeWriteChannel();
        m_watcher->waitForFinished(5000);
        m_watcher.reset();
    }

    void tellWatcher(const QByteArray& command) { m_watcher->write(command + '\n'); }

    void startMeterly()
    {
        m_meterly = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // The generic platform theme, whatever desktop the machine runs.
        environment.remove("XDG_CURRENT_DESKTOP");
        m_meterly->setProcessEnvironment(environment);
        m_meterly->setProcessChannelMode(QProcess::ForwardedChannels);
        m_meterly->start(METERLY_EXECUTABLE, {});
        ASSERT_TRUE(m_meterly->waitForStarted());
    }

    // Its item leaves the bus with it, so the watcher has heard every registration by then.
    void stopMeterly()
    {
        if (!m_meterly)
            return;
        m_meterly->terminate();
        m_meterly->waitForFinished(5000);
        m_meterly.reset();
    }

    // The watcher's next line; empty after the guard time.
    QString nextLine()
    {
        if (!waitUntil([&] { return m_watcher->canReadLine(); }))
            return {};
        m_lines.append(QString::fromUtf8(m_watcher->readLine()).trimmed());
        return m_lines.last();
    }

    // Reads up to the first line that starts with `prefix` and returns it; empty if none comes.
    QString waitForLine(const QString& prefix)
    {
        for (QString line = nextLine(); !line.isEmpty(); line = nextLine()) {
            if (line.startsWith(prefix))
                return line;
        }
        return {};
    }

    // Everything the current watcher said since it started, up to the moment Meterly quit.
    QStringList linesUntilMeterlyQuits()
    {
        const bool registered = m_lines.filter(QRegularExpression("^registered ")).size() >
                                m_lines.filter(QRegularExpression("^unregistered ")).size();
        stopMeterly();
        if (registered)
            waitForLine("unregistered ");
        return m_lines;
    }

    static qsizetype registrationsIn(const QStringList& lines)
    {
        return lines.filter(QRegularExpression("^registered ")).size();
    }

    static qsizetype firstRegistrationIn(const QStringList& lines)
    {
        return lines.indexOf(QRegularExpression("registered .*"));
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<ScopedEnvironment> m_runtimeEnvironment;
    std::unique_ptr<QProcess> m_watcher;
    std::unique_ptr<QProcess> m_meterly;
    QStringList m_lines;
};

TEST_F(UiTray, TheItemRegistersOnceWithABarThatWasThereFirst)
{
    startWatcher();
    tellWatcher("host");
    ASSERT_EQ(waitForLine("host"), "host registered");
    startMeterly();
    const QString registration = waitForLine("registered ");
    ASSERT_FALSE(registration.isEmpty()) << m_lines.join(", ").toStdString();

    // Our own pixmaps and no icon name that no theme has. Asked by plain property calls: a
    // QDBusInterface would build a meta-object that Qt keeps for good.
    const auto itemProperty = [&](const QString& name) {
        QDBusMessage get =
            QDBusMessage::createMethodCall(registration.section(u' ', 1), "/StatusNotifierItem",
                                           "org.freedesktop.DBus.Properties", "Get");
        get << QStringLiteral("org.kde.StatusNotifierItem") << name;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant().toString();
    };
    EXPECT_EQ(itemProperty("IconName"), "");
    EXPECT_EQ(itemProperty("Title"), "Meterly");

    EXPECT_EQ(registrationsIn(linesUntilMeterlyQuits()), 1) << m_lines.join(", ").toStdString();
}

// waybar's order: Meterly first, then the bar's watcher name, then its host seconds later.
TEST_F(UiTray, TheItemWaitsForAHostThatRegistersAfterItsWatcher)
{
    startMeterly();
    ASSERT_TRUE(waitUntil([] { return QFileInfo::exists(InstanceSocket::lockPath()); }));
    startWatcher();
    ASSERT_EQ(waitForLine("asked"), "asked");
    tellWatcher("host");
    ASSERT_EQ(waitForLine("host"), "host registered");
    ASSERT_FALSE(waitForLine("registered ").isEmpty()) << m_lines.join(", ").toStdString();

    const QStringList lines = linesUntilMeterlyQuits();
    EXPECT_EQ(registrationsIn(lines), 1) << lines.join(", ").toStdString();
    // Nothing registered before the host.
    EXPECT_LT(lines.indexOf("host registered"), firstRegistrationIn(lines));
}

// A bar that restarts whole: its new watcher knows no items and its host comes after it.
TEST_F(UiTray, TheItemRegistersOnceWithEachNewWatcherOnceItsHostIsThere)
{
    startWatcher();
    tellWatcher("host");
    startMeterly();
    ASSERT_FALSE(waitForLine("registered ").isEmpty()) << m_lines.join(", ").toStdString();

    stopWatcher();
    startWatcher();
    ASSERT_EQ(waitForLine("asked"), "asked");
    tellWatcher("host");
    ASSERT_EQ(waitForLine("host"), "host registered");
    ASSERT_FALSE(waitForLine("registered ").isEmpty()) << m_lines.join(", ").toStdString();

    const QStringList lines = linesUntilMeterlyQuits();
    EXPECT_EQ(registrationsIn(lines), 1) << lines.join(", ").toStdString();
    EXPECT_LT(lines.indexOf("host registered"), firstRegistrationIn(lines));
}

// A host that restarts while its watcher stays, as plasmashell does under kded's watcher.
TEST_F(UiTray, TheItemLeavesWithTheHostAndRegistersAgainWhenItComesBack)
{
    startWatcher();
    tellWatcher("host");
    startMeterly();
    ASSERT_FALSE(waitForLine("registered ").isEmpty()) << m_lines.join(", ").toStdString();

    tellWatcher("drop-host");
    ASSERT_EQ(waitForLine("host"), "host dropped");
    ASSERT_FALSE(waitForLine("unregistered ").isEmpty()) << m_lines.join(", ").toStdString();
    tellWatcher("host");
    ASSERT_EQ(waitForLine("host"), "host registered");
    ASSERT_FALSE(waitForLine("registered ").isEmpty()) << m_lines.join(", ").toStdString();

    const QStringList lines = linesUntilMeterlyQuits();
    EXPECT_EQ(registrationsIn(lines), 2) << lines.join(", ").toStdString();
}

} // namespace
