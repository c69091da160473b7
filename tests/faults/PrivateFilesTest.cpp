// The settings and store files hold e-mail addresses and usage: whatever Meterly and the widget
// host write under $XDG_CONFIG_HOME/Meterly is readable by the user only.

#include "FaultTestSupport.h"
#include "host/WidgetPlacements.h"
#include "model/AutostartEntry.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>

namespace {

class FaultsPrivateFiles : public FaultTest {};

TEST_F(FaultsPrivateFiles, EverythingMeterlyAndTheWidgetHostWriteIsTheUsersOnly)
{
    const auto model = startModel(
        {account(QStringLiteral("work"), {{"replies", signedInReplies("w@example.com", 30)}})});
    ASSERT_TRUE(refreshAndWait(*model));
    model->setRefreshIntervalMinutes(15);
    model->setLaunchAtLogin(true);
    savePlacements({{QStringLiteral("MeterlyWidget"), WidgetFamily::Medium, QPoint(10, 20)}});
    QProcess intent;
    intent.start(QStringLiteral(METERLY_WIDGET_HOST),
                 {QStringLiteral("--intent"), QStringLiteral("previous")});
    ASSERT_TRUE(intent.waitForFinished(30000));
    EXPECT_EQ(intent.exitCode(), 0) << intent.readAllStandardError().toStdString();

    // The autostart entry is a desktop file like any other and may be read by all.
    EXPECT_TRUE(QFileInfo::exists(AutostartEntry::entryPath()));
    const QString folder = m_home.configHome() + QStringLiteral("/Meterly");
    EXPECT_EQ(permissionBits(folder), 0700);
    QStringList files;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        files.append(entries.fileName());
        EXPECT_EQ(permissionBits(path), entries.fileInfo().isDir() ? 0700 : 0600)
            << path.toStdString();
    }
    // The app's settings, the shared container, and the placements of this test program.
    EXPECT_EQ(files.size(), 3) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(allFakesEnded());
}

} // namespace
