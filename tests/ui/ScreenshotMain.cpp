// Renders the panel and the settings window of the sample dashboard into <folder>/panel.png and
// <folder>/settings.png for the README, offscreen, in a temporary config folder, as an en_US user
// in UTC.
//
//     meterly-screenshots docs

#include "SampleDashboard.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "shared/Instant.h"
#include "shared/SharedSnapshotStore.h"
#include "views/MenuPanelView.h"
#include "views/SettingsView.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unicode/locid.h>

namespace {

// Draws two widgets built on one shared model at double resolution and saves each as a PNG. main()
// sets the platform, locale and folder variables before the application object exists, then stores
// the sample data, and constructs the model only after that, so whatever the model loads is
// already in place. saveRender() does the drawing. The exit code is 2 for a wrong argument count
// and 1 when storing or saving fails.
bool saveRender(QWidget& widget, const QString& path)
{
    widget.show();
    // Let the lazily built rows and the shadows settle.
    QTest::qWait(200);
    // A 400x300 widget gets an image of 800x600 pixels. The ratio of 2 set below keeps the
    // painting in widget units, so it fills the whole image.
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: meterly-screenshots <output folder>\n", stderr);
        return 2;
    }
    // Qt picks its platform plug-in while QApplication is constructed, so setting this any later
    // would have no effect.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "en_US.UTF-8");
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);

    // Declared before the application and the model, hence destroyed after them: the folder is
    // deleted once nothing here uses it.
    QTemporaryDir scratch;
    QDir(scratch.path()).mkpath(QStringLiteral("config"));
    QDir(scratch.path()).mkpath(QStringLiteral("home"));
    qputenv("XDG_CONFIG_HOME", (scratch.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("HOME", (scratch.path() + QStringLiteral("/home")).toLocal8Bit());

    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    const double now = Clock::system().now();
    if (!SharedSnapshotStore::saveDashboard(sampleDashboard(now)) ||
        !AppSettings::saveProfiles(sampleProfiles()) ||
        !AppSettings::saveExecutablePath(QStringLiteral("/usr/local/bin/codex"))) {
        std::fputs("meterly-screenshots: cannot store the sample settings\n", stderr);
        return 1;
    }

    AppModel model;
    MenuPanelView panel(model);
    SettingsView settings(model);
    const bool saved = saveRender(panel, folder + QStringLiteral("/panel.png")) &&
                       saveRender(settings, folder + QStringLiteral("/settings.png"));
    if (!saved) {
        std::fputs("meterly-screenshots: cannot write the images\n", stderr);
        return 1;
    }
    return 0;
}
