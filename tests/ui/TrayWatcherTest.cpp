// The real `meterly` under X11 and a stand-in StatusNotifierWatcher on the test's session bus: the
// item registers once whether the tray was there first, comes three seconds later, or restarts.

#include "UiTestSupport.h"

#include <QDBusInterface>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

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
        if (m_meterly) {
            m_meterly->terminate();
            m_meterly->waitForFinished(5000);
        }
        stopWatcher();
    }

    void startWatcher()
    {
        m_watcher = std::make_unique<QProcess>();
        m_watcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_watcher->start(METERLY_FAKE_TRAY_WATCHER, {});
        ASSERT_TRUE(waitUntil([&] { return m_watcher->canReadLine(); }));
        ASSERT_EQ(m_watcher->readLine(), "ready\n");
    }

    void stopWatcher()
    {
        if (!m_watcher)
            return;
        m_watcher->closeWriteChannel();
        m_watcher->waitForFinished(5000);
        m_watcher.reset();
    }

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

    // The items the current watcher has seen register, after waiting for the first and then a
    // while longer for any that follow: a second registration comes from Meterly's own timers,
    // with nothing in between that a test could wait for instead.
    QStringList registrations()
    {
        QStringList items;
        const auto readAll = [&] {
            while (m_watcher->canReadLine())
                items.append(QString::fromUtf8(m_watcher->readLine()).trimmed());
        };
        waitUntil([&] {
            readAll();
            return !items.isEmpty();
        });
        QTest::qWait(int(scaledTime(std::chrono::milliseconds(1500)).count()));
        readAll();
        return items;
    }

    static QString itemService(const QString& registration)
    {
        return registration.section(u' ', 1);
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<ScopedEnvironment> m_runtimeEnvironment;
    std::unique_ptr<QProcess> m_watcher;
    std::unique_ptr<QProcess> m_meterly;
};

TEST_F(UiTray, TheItemRegistersWithATrayThatWasThereFirst)
{
    startWatcher();
    startMeterly();
    const QStringList items = registrations();
    ASSERT_EQ(items.size(), 1) << items.join(", ").toStdString();
    ASSERT_TRUE(items[0].startsWith("registered ")) << items[0].toStdString();

    // Our own pixmaps and no icon name that no theme has.
    QDBusInterface item(itemService(items[0]), "/StatusNotifierItem", "org.kde.StatusNotifierItem");
    ASSERT_TRUE(item.isValid());
    EXPECT_EQ(item.property("IconName").toString(), "");
    EXPECT_EQ(item.property("Title").toString(), "Meterly");
}

TEST_F(UiTray, TheItemRegistersWithATrayThatComesThreeSecondsLater)
{
    startMeterly();
    QTest::qWait(3000);
    startWatcher();
    const QStringList items = registrations();
    EXPECT_EQ(items.size(), 1) << items.join(", ").toStdString();
}

TEST_F(UiTray, TheItemRegistersAgainWithATrayThatRestarts)
{
    startWatcher();
    startMeterly();
    ASSERT_EQ(registrations().size(), 1);

    stopWatcher();
    startWatcher();
    const QStringList items = registrations();
    EXPECT_EQ(items.size(), 1) << items.join(", ").toStdString();
}

} // namespace
