// The host program driven as scripts drive it: a real child process on real store files.

#include "TempConfigHome.h"
#include "WidgetTestSupport.h"
#include "shared/SharedSnapshotStore.h"
#include "shared/SnapshotJson.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An exit code of −1 stands for a host that crashed or was killed, so checks for 0, 1 or 2 fail on
// it.
struct HostRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the host to its end and collects its output. The environment is read anew on each call, so
// changes made to it in this process beforehand reach the child.
HostRun runHost(const QStringList& arguments, const QProcessEnvironment& extra = {})
{
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests compare English texts such as "RESET in 3 days", so the child must not follow the
    // machine's locale.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // Inserted last, so a test's own values win over inherited ones.
    environment.insert(extra);
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(METERLY_WIDGET_HOST), arguments);
    // After 30 seconds the host is killed; the second wait lets it end before its status and
    // output are read.
    if (!host.waitForFinished(30000)) {
        host.kill();
        host.waitForFinished();
        ADD_FAILURE() << "the host did not finish";
    }
    // The exit code has no meaning after a crash, so the exit status is asked first.
    return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
            QString::fromUtf8(host.readAllStandardOutput()),
            QString::fromUtf8(host.readAllStandardError())};
}

QStringList lines(const QString& text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

class WidgetHost : public ::testing::Test {
protected:
    // Writes the offset as given, even outside the weeks with data; bringing it into range is left
    // to the reader, which the test with −9 relies on.
    void seed(const CodexDashboardSnapshot& dashboard, qint64 weekOffset)
    {
        ASSERT_TRUE(SharedSnapshotStore::saveDashboard(dashboard).hasValue());
        ASSERT_TRUE(SharedSnapshotStore::saveWeekOffset(weekOffset));
    }

    // Personal with limits and two weeks of usage, Work without limits.
    CodexDashboardSnapshot twoAccounts() const
    {
        // 28 and 44 percent used read as 72 and 56 percent left. The extra 60 seconds on the reset
        // times keep "in 2 hr." and "in 3 days" true while the child starts, since it reads the
        // clock later than the test did.
        CodexLimitSnapshot limits = limitsWith({28, 44}, 0, m_now);
        limits.windows[0].resetsAt = m_now + 2 * 3600 + 60;
        limits.windows[1].resetsAt = m_now + 3 * 86400 + 60;
        // Saved three hours ago but with limits fetched just now: the "now" in the large header
        // cannot come from the time of the save.
        return {m_now - 3 * 3600 - 60,
                {accountNamed(QStringLiteral("Personal"), limits, usageReaching(2, m_now)),
                 accountNamed(QStringLiteral("Work"))}};
    }

    TempConfigHome m_home;
    // Real time, since the host runs as its own process on the system clock and cannot be handed a
    // fixed one.
    const double m_now = Clock::system().now();
};

} // namespace

TEST_F(WidgetHost, TextListsWhatEachFamilyShowsInReadingOrder)
{
    seed(twoAccounts(), 0);

    // Small has room for one window and takes the scarcer: Weekly with 56 percent left, not 5-hour
    // with 72, which "+1" stands for.
    HostRun small = runHost({QStringLiteral("--text"), QStringLiteral("small")});
    ASSERT_EQ(small.exitCode, 0) << small.err.toStdString();
    EXPECT_EQ(lines(small.out), QStringList({"Personal", "56%", "LEFT", "WEEKLY", "+1",
                                             "RESET in 3 days", "SYNCED"}));

    HostRun large = runHost({QStringLiteral("--text"), QStringLiteral("large")});
    ASSERT_EQ(large.exitCode, 0) << large.err.toStdString();
    const QStringList shown = lines(large.out);
    // The last of these 15 lines is compared with itself, so its text is left open while the lines
    // around it keep their places.
    EXPECT_EQ(shown.mid(0, 15),
              QStringList({"METERLY", "Account signals", "2 CONNECTED", "now", "Personal", "5-HOUR",
                           "72%", "RESET in 2 hr.", "WEEKLY", "56%", "RESET in 3 days", "Work",
                           "No limit data", "TOKEN ACTIVITY", shown.value(14)}));
    // "1K TOKENS" is today's bucket of 1000 and "4 DAYS" the streak that usageReaching sets.
    EXPECT_EQ(shown.mid(15, 6),
              QStringList({"Personal", "7D", "TODAY", "1K TOKENS", "STREAK", "4 DAYS"}));
}

TEST_F(WidgetHost, EntryIsTheTimelineBuiltFromTheStore)
{
    // With an empty store the entry still comes, with a null dashboard and offset 0. The default
    // of −1 keeps a missing offset from passing as 0.
    HostRun nothing = runHost({QStringLiteral("--entry")});
    ASSERT_EQ(nothing.exitCode, 0) << nothing.err.toStdString();
    QJsonObject entry = QJsonDocument::fromJson(nothing.out.toUtf8()).object();
    EXPECT_TRUE(entry.value(QLatin1String("dashboard")).isNull());
    EXPECT_EQ(entry.value(QLatin1String("usageWeekOffset")).toInteger(-1), 0);

    const CodexDashboardSnapshot stored = twoAccounts();
    // The usage ends two weeks back, so the stored −9 has to come out as −2.
    seed(stored, -9);
    HostRun seeded = runHost({QStringLiteral("--entry")});
    ASSERT_EQ(seeded.exitCode, 0) << seeded.err.toStdString();
    entry = QJsonDocument::fromJson(seeded.out.toUtf8()).object();
    // The nested object goes back through the decoder, so snapshots are compared and not the
    // layout of the JSON.
    const auto dashboard =
        decodeDashboard(QJsonDocument(entry.value(QLatin1String("dashboard")).toObject()).toJson());
    ASSERT_TRUE(dashboard.hasValue()) << dashboard.error().toStdString();
    EXPECT_EQ(dashboard.value(), stored);
    EXPECT_EQ(entry.value(QLatin1String("usageWeekOffset")).toInteger(), -2);
    const double date = entry.value(QLatin1String("date")).toDouble();
    // The date is the child's own clock reading, hence no earlier than m_now; a minute allows for
    // its start.
    EXPECT_GE(date, m_now);
    EXPECT_LT(date, m_now + 60);
    // The next reload is due 900 seconds, or 15 minutes, after the entry's date.
    EXPECT_NEAR(entry.value(QLatin1String("reloadAfter")).toDouble() - date, 900, 1);

    HostRun preview = runHost({QStringLiteral("--entry"), QStringLiteral("--preview")});
    entry = QJsonDocument::fromJson(preview.out.toUtf8()).object();
    const QJsonArray accounts = entry.value(QLatin1String("dashboard"))
                                    .toObject()
                                    .value(QLatin1String("accounts"))
                                    .toArray();
    ASSERT_EQ(accounts.size(), 2);
    EXPECT_EQ(accounts[0].toObject().value(QLatin1String("id")).toString(),
              QStringLiteral("personal"));
    // Unlike the entry from the store, a preview asks for no reload.
    EXPECT_TRUE(entry.value(QLatin1String("reloadAfter")).isNull());
}

TEST_F(WidgetHost, RendersEveryFamilyOfThePreview)
{
    QTemporaryDir out;
    // Sizes before scaling: at scale 2 the small image must measure 340 by 340 pixels.
    const QList<std::pair<QString, QSize>> families{{QStringLiteral("small"), {170, 170}},
                                                    {QStringLiteral("medium"), {364, 170}},
                                                    {QStringLiteral("large"), {364, 382}}};
    for (const auto& [family, size] : families) {
        const QString path = out.filePath(family + QStringLiteral(".png"));
        HostRun run = runHost({QStringLiteral("--render"), family, QStringLiteral("--preview"),
                               QStringLiteral("--out"), path, QStringLiteral("--scale"),
                               QStringLiteral("2")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage image(path);
        ASSERT_EQ(image.size(), size * 2) << family.toStdString();
        // Rounded: the corners are clear, the middle is not.
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        // Counts the colours of every third pixel in both directions. A flat or empty picture has
        // few; text, bars and soft edges bring more than 200.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3) {
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        }
        EXPECT_GT(colours.size(), 200) << family.toStdString() << " looks blank";
    }
}

TEST_F(WidgetHost, IntentRunsOnceAndUnknownOnesAreRefused)
{
    // Starting at −1 leaves one more week of data, so the step to −2 is not clamped.
    seed(twoAccounts(), -1);
    HostRun previous = runHost({QStringLiteral("--intent"), QStringLiteral("previous")});
    ASSERT_EQ(previous.exitCode, 0) << previous.err.toStdString();
    EXPECT_EQ(SharedSnapshotStore::loadWeekOffset(), -2);

    // Well-formed but unknown, so the exit code is 1; malformed options give 2.
    HostRun sideways = runHost({QStringLiteral("--intent"), QStringLiteral("sideways")});
    EXPECT_EQ(sideways.exitCode, 1);
    EXPECT_TRUE(sideways.err.contains(QStringLiteral("known: previous, next")))
        << sideways.err.toStdString();
}

TEST_F(WidgetHost, RefusesAPluginOfAnotherInterfaceVersion)
{
    QProcessEnvironment environment;
    // Points the host at a plug-in with interface version 0. The version is part of the interface
    // name, so the host can refuse it by name and print no entry.
    environment.insert(QStringLiteral("METERLY_WIDGET_PLUGIN_DIR"),
                       QStringLiteral(METERLY_OLD_PLUGIN_DIR));
    HostRun run = runHost({QStringLiteral("--entry")}, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("implements dev.meterly.WidgetBundle/0, but this "
                                                "host needs dev.meterly.WidgetBundle/1")))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(WidgetHost, RejectsMalformedOptions)
{
    // Four different mistakes: an unknown family, a render without an output path, two modes at
    // once, and a scale without a render.
    for (const QStringList& arguments :
         {QStringList{"--render", "huge", "--out", "x.png"}, QStringList{"--render", "small"},
          QStringList{"--entry", "--text", "small"}, QStringList{"--entry", "--scale", "2"}}) {
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}
