// Launch at login through the XDG autostart entry.

#include "model/AutostartEntry.h"
#include "ModelTestSupport.h"
#include "TempConfigHome.h"
#include "model/AppModel.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Exercises the launch-at-login switch by comparing three views of it: the text of the autostart
// file, AutostartEntry's reading of that file, and what AppModel reports. Some tests let the model
// or the entry write the file and inspect the result, others write the text by hand and ask
// whether it counts as on. This helper returns an empty string when the file cannot be opened, so
// a missing entry fails the content checks instead of ending the test.
QString readEntry()
{
    QFile file(AutostartEntry::entryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces the whole file but does not create its folder, so callers must make the autostart
// folder first. The file is flushed and closed when the function returns, before anyone reads it
// back.
void writeEntry(const QByteArray& text)
{
    QFile file(AutostartEntry::entryPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class ModelLoginItem : public ::testing::Test {
protected:
    // A new config home for each test, so entries do not carry over from one test to the next.
    TempConfigHome m_home;
    FixedClock m_clock{kTestNow};
    ManualWaitTimers m_timers;
};

TEST_F(ModelLoginItem, SwitchingOnWritesTheEntryThatTheNextStartReadsBackAndOffRemovesIt)
{
    AppModel model(m_clock, m_timers.factory());
    // Must hold before the switch is used, because everything after it writes or deletes the file
    // at this path.
    ASSERT_EQ(AutostartEntry::entryPath(), m_home.configHome() + "/autostart/meterly.desktop");

    model.setLaunchAtLogin(true);

    EXPECT_TRUE(model.launchAtLoginEnabled());
    const QString entry = readEntry();
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    // The running program here is the test binary. It exists on disk, which the entry needs in
    // order to count as on. The leading newline in the pattern ties the key to the start of a
    // line.
    EXPECT_TRUE(entry.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
    EXPECT_TRUE(entry.contains("\nX-GNOME-Autostart-Delay="));
    EXPECT_TRUE(entry.contains("\nX-LXQt-Need-Tray=true\n"));
    // A second model has no memory of the switch, so its answer has to come from the file.
    EXPECT_TRUE(AppModel(m_clock, m_timers.factory()).launchAtLoginEnabled());

    model.setLaunchAtLogin(false);

    EXPECT_FALSE(model.launchAtLoginEnabled());
    EXPECT_FALSE(QFile::exists(AutostartEntry::entryPath()));
    EXPECT_FALSE(model.errorMessage());
    EXPECT_FALSE(AppModel(m_clock, m_timers.factory()).launchAtLoginEnabled());
}

TEST_F(ModelLoginItem, OnlyAnEntryTheSessionWouldStartCountsAsOn)
{
    // No case below names this path, yet several count as on: isEnabled() goes by the Exec line in
    // the file, not by the program given here.
    const AutostartEntry item(QStringLiteral("/usr/bin/meterly"));
    // The cases fix how the text is read. Spaces around "=" are accepted, a commented key is
    // ignored, and Hidden counts only inside the [Desktop Entry] group, so the one under the quit
    // action changes nothing. Exec may be a bare name such as sh or a quoted path with arguments,
    // but it has to lead to an existing program.
    const struct {
        QByteArray text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=sh\n", true},
        {"[Desktop Entry]\nExec=sh\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=sh\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=sh\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=sh\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=sh\n[Desktop Action quit]\nHidden=true\n", true},
        {"[Desktop Entry]\nExec=\"/bin/sh\" -c true\n# Hidden=true\n", true},
        // A removed or moved program leaves the switch off.
        {"[Desktop Entry]\nExec=\"/nonexistent/meterly\"\n", false},
        {"[Desktop Entry]\nExec=no-such-program-for-meterly\n", false},
        {"[Desktop Entry]\nType=Application\n", false},
    };
    QDir().mkpath(m_home.configHome() + "/autostart");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        writeEntry(c.text);
        EXPECT_EQ(item.isEnabled(), c.enabled);
    }
    QFile::remove(AutostartEntry::entryPath());
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(ModelLoginItem, ExecQuotesAnyPathSoItStartsExactlyThatProgram)
{
    const AutostartEntry item(QStringLiteral("/opt/my apps/a\"b$c\\d`e%f/meterly"));
    ASSERT_TRUE(item.install());
    // Two layers of escaping meet here. Exec quoting puts a backslash before a double quote, $,
    // backtick or backslash, and the desktop file's string rules then double each backslash. In
    // the file, $ therefore has two backslashes before it and a single backslash becomes four. A
    // percent sign is doubled because a lone one starts a field code.
    EXPECT_TRUE(readEntry().contains(
        QStringLiteral("\nExec=\"/opt/my apps/a\\\\\"b\\\\$c\\\\\\\\d\\\\`e%%f/meterly\"\n")));

    // The same odd path, when it names a real program, reads back as on.
    const QString folder = m_home.home() + QStringLiteral("/my apps/a\"b$c\\d`e%f");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A copy of a real executable, since an entry whose program does not exist reads as off.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), folder + QStringLiteral("/meterly")));
    const AutostartEntry real(folder + QStringLiteral("/meterly"));
    ASSERT_TRUE(real.install());
    EXPECT_TRUE(real.isEnabled());
}

TEST_F(ModelLoginItem, AFailedRegistrationIsReportedAndTheSwitchShowsTheRealState)
{
    // A file where the autostart folder belongs makes the entry impossible to write.
    QFile blocker(m_home.configHome() + "/autostart");
    // Opening for writing creates the empty file. A folder cannot be created under a name that a
    // file already holds.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppModel model(m_clock, m_timers.factory());

    model.setLaunchAtLogin(true);

    ASSERT_TRUE(model.errorMessage());
    const QString prefix = "Could not update Launch at Login: ";
    EXPECT_TRUE(model.errorMessage()->startsWith(prefix)) << model.errorMessage()->toStdString();
    // Longer than the prefix means that a reason follows it.
    EXPECT_GT(model.errorMessage()->size(), prefix.size());
    EXPECT_FALSE(model.launchAtLoginEnabled());
}

} // namespace
