// The Debian package as a user receives it: the package DebianPackage.Build made, its control
// fields, and the tree it unpacks into, run from there with nothing of the build tree to lean on.

#include "TempConfigHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks a finished package from two sides: its control fields, read with dpkg-deb, and the tree
// unpacked under "root" beside it, whose files are listed, examined and started. Nothing here
// builds or unpacks, so both must be in place before these tests run. Outside tools and the
// packaged programs all go through run(), and small parsers turn their output into names, sets and
// lists to compare. The last tests copy a program alone into an empty root to show where it looks
// for its other parts.
const QString kPackageFolder = QStringLiteral(METERLY_PACKAGE_FOLDER);
// Constants like these are set up in the order they are written, so each must stay below the ones
// it is built from; kLinkedFiles further down relies on this too.
const QString kRoot = kPackageFolder + QStringLiteral("/root");
// Relative to a root, so that it can be joined to the unpacked tree as well as to a bare root made
// by a test.
const QString kPluginFolder = QStringLiteral("usr/" METERLY_WIDGET_PLUGIN_INSTALL_DIR);
const QString kAppModule =
    QStringLiteral("usr/" METERLY_APP_MODULE_INSTALL_DIR "/libmeterly-app.so");

// An exit code of -1 stands for a program that did not end by itself; real exit codes run from 0
// to 255, so the two cannot be confused.
struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Waits up to 60 seconds and keeps the two output streams apart. A program that cannot start or
// does not finish adds a test failure, but the caller still gets a result and goes on.
ProcessRun run(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while its
        // child still runs.
        process.waitForFinished();
        ADD_FAILURE() << qPrintable(program) << " did not finish";
    }
    // The exit code means something only after a normal exit, so a crash or a kill is turned into
    // -1 here.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Empty unless there is exactly one package. With an older build still lying beside the new one,
// the field checks then fail instead of describing whichever came first.
QString packagePath()
{
    const QStringList packages =
        QDir(kPackageFolder).entryList({QStringLiteral("*.deb")}, QDir::Files);
    return packages.size() == 1 ? kPackageFolder + u'/' + packages.first() : QString();
}

// For a single field dpkg-deb prints the bare value without the field's name. Trimming also takes
// the line break after the last line, which matters to patterns over several lines.
QString controlField(const QString& name)
{
    return run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), packagePath(), name})
        .out.trimmed();
}

// Package names in a Depends (or another relation) field, without versions or alternatives'
// separators.
QSet<QString> dependedPackages(const QString& field = QStringLiteral("Depends"))
{
    QSet<QString> names;
    static const QRegularExpression separator(QStringLiteral("[,|]"));
    for (const QString& entry : controlField(field).split(separator)) {
        // Cuts at the version and then at the architecture: "python3:any (>= 3.9)" becomes
        // "python3". Alternatives such as "a | b" were split before, so both names end up in the
        // set as if each were required.
        const QString name = entry.section(u'(', 0, 0).section(u':', 0, 0).trimmed();
        // An empty or absent field still splits into one empty entry, which must not count as a
        // package.
        if (!name.isEmpty())
            names.insert(name);
    }
    return names;
}

// Hidden files, broken links and special files are included, so that nothing stray in the package
// goes unseen. Folders are not listed, so an empty one does not show.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The programs, the app's module and the plug-in, the files that link shared libraries.
const QStringList kLinkedFiles = {
    QStringLiteral("usr/bin/meterly"),
    QStringLiteral("usr/bin/meterly-widget-host"),
    kAppModule,
    kPluginFolder + QStringLiteral("/libMeterlyWidget.so"),
};

// Lists direct needs only, not what those libraries need in turn. From a line ending in "(NEEDED)
// Shared library: [libQt6Core.so.6]" it takes the name in brackets, and it does not depend on the
// words between, which readelf may translate.
QStringList neededLibraries(const QString& elfFile)
{
    QStringList libraries;
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\).*\[(.+)\])"));
    const ProcessRun readelf = run(QStringLiteral("readelf"), {QStringLiteral("-d"), elfFile});
    EXPECT_EQ(readelf.exitCode, 0) << qPrintable(readelf.err);
    for (const QString& line : readelf.out.split(u'\n')) {
        const QRegularExpressionMatch match = needed.match(line);
        if (match.hasMatch())
            libraries.append(match.captured(1));
    }
    return libraries;
}

// For each library, the installed packages that ship a file of exactly that name.
QHash<QString, QSet<QString>> packagesShipping(const QStringList& sonames)
{
    QHash<QString, QSet<QString>> packages;
    // The exit code is not looked at: dpkg reports failure when a single name is unknown but still
    // prints the matches for the others. A library without a match simply gets no entry.
    for (const QString& line :
         run(QStringLiteral("dpkg"), QStringList{QStringLiteral("-S")} + sonames)
             .out.split(u'\n', Qt::SkipEmptyParts)) {
        // A line reads like "libfoo1:amd64, libbar1:amd64: /usr/lib/libfoo.so.1". Splitting at a
        // colon followed by a space leaves the colon before the architecture alone.
        const QString path = line.section(QStringLiteral(": "), 1);
        const QString soname = path.section(u'/', -1);
        // dpkg matches a bare name anywhere in a path, so a search for libfoo.so.6 also finds
        // libfoo.so.6.4.2. Only a file of exactly the wanted name counts.
        if (!sonames.contains(soname))
            continue;
        for (const QString& package : line.section(QStringLiteral(": "), 0, 0).split(u','))
            packages[soname].insert(package.section(u':', 0, 0).trimmed());
    }
    return packages;
}

// Gives the first line that begins with the key and an equals sign, whatever section it is in, so
// a translated "Name[de]=" does not answer for "Name". A missing file or key gives an empty
// string.
QString desktopEntryValue(const QString& desktopFile, const QString& key)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + u'=';
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

QProcessEnvironment unpackedHostEnvironment()
{
    // Read afresh at each call, so variables changed earlier in the test are passed on to the
    // program.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    // A value set in the shell that runs the tests must not reach the packaged programs, which are
    // to find their parts by themselves.
    environment.remove(QStringLiteral("METERLY_WIDGET_PLUGIN_DIR"));
    return environment;
}

TEST(DebianPackage, IsNamedAfterPackageVersionAndArchitecture)
{
    const QStringList packages =
        QDir(kPackageFolder).entryList({QStringLiteral("*.deb")}, QDir::Files);
    const QString architecture =
        run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    // Comparing the whole list checks the name and also that no second package lies in the folder.
    EXPECT_EQ(packages, QStringList{QStringLiteral("meterly_" METERLY_VERSION "_") + architecture +
                                    QStringLiteral(".deb")});
}

TEST(DebianPackage, ControlFieldsDescribeTheUtility)
{
    // The values arrive trimmed, so the last line of a description has no line break. As the
    // pattern wants one after an indented line, the extended description needs at least two such
    // lines: in "summary, line a, line b" it is line a that matches.
    const struct {
        const char* field;
        const char* pattern;
    } cases[] = {
        {"Package", "^meterly$"},
        {"Version", "^" METERLY_VERSION "$"},
        {"Section", "^utils$"},
        {"Maintainer", "^[^<>]+ <[^<>@]+@[^<>@]+>$"},
        // A synopsis, then an extended description on indented lines.
        {"Description", "^" METERLY_SUMMARY "\\n( \\S.*\\n)+"},
    };
    for (const auto& c : cases) {
        const QString value = controlField(QString::fromLatin1(c.field));
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.pattern)).match(value).hasMatch())
            << c.field << ": " << qPrintable(value);
    }
}

TEST(DebianPackage, DependsOnTheQt6AndIcu72Runtime)
{
    // The package names carry the library's ABI number, so a build against another ICU release
    // would depend on a different name and fail here.
    const QSet<QString> depends = dependedPackages();
    for (const char* runtime :
         {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6dbus6", "libqt6svg6", "libicu72"})
        EXPECT_TRUE(depends.contains(QString::fromLatin1(runtime)))
            << runtime << " missing from " << qPrintable(controlField(QStringLiteral("Depends")));
}

TEST(DebianPackage, BringsTheRoundedFaceAndRecommendsAProportionalCjkFace)
{
    EXPECT_TRUE(dependedPackages().contains(QStringLiteral("fonts-quicksand")));
    // Recommended packages are installed by default but can be left out, so this font must not be
    // what the program needs to start.
    EXPECT_TRUE(dependedPackages(QStringLiteral("Recommends")).contains("fonts-noto-cjk"));
}

// Loaded by Qt, linked by nothing: without it Meterly does not start on a Wayland-only session.
TEST(DebianPackage, DependsOnQtsWaylandPlatformPlugin)
{
    EXPECT_TRUE(dependedPackages().contains(QStringLiteral("qt6-wayland")));
}

TEST(DebianPackage, DependsCoverEveryLibraryTheProgramsLink)
{
    // Maps each library to the files that link it, so that a failure can name the program
    // concerned and each library is looked up once.
    QHash<QString, QStringList> linkedBy;
    for (const QString& file : kLinkedFiles) {
        for (const QString& library : neededLibraries(kRoot + u'/' + file))
            linkedBy[library].append(file);
    }
    // Without any library the loop below would check nothing and the test would pass.
    ASSERT_FALSE(linkedBy.isEmpty());

    const QSet<QString> depends = dependedPackages();
    const QHash<QString, QSet<QString>> providers = packagesShipping(linkedBy.keys());
    for (auto it = linkedBy.cbegin(); it != linkedBy.cend(); ++it) {
        // The lookup covers packages installed on this machine, so the runtime must be installed
        // here. Several packages may ship the same library and one of them in Depends is enough; a
        // library that nobody ships gives an empty set and fails.
        const QSet<QString> shipping = providers.value(it.key());
        EXPECT_TRUE(shipping.intersects(depends))
            << qPrintable(it.value().join(u' ')) << " link " << qPrintable(it.key())
            << ", shipped by ["
            << qPrintable(QStringList(shipping.begin(), shipping.end()).join(u' '))
            << "], none of which Depends names";
    }
}

TEST(DebianPackage, UnpacksIntoTheDesktopLayoutAndNothingElse)
{
    QStringList expected = kLinkedFiles;
    expected << QStringLiteral("usr/share/applications/dev.meterly.Meterly.desktop")
             << QStringLiteral("usr/share/applications/dev.meterly.MeterlyWidgetHost.desktop")
             << QStringLiteral("usr/share/metainfo/dev.meterly.Meterly.metainfo.xml")
             << QStringLiteral("usr/share/doc/meterly/copyright")
             << QStringLiteral("usr/share/icons/hicolor/scalable/apps/dev.meterly.Meterly.svg");
    // Both places marked %1 take the same number, so 16 gives the folder 16x16. With the four
    // linked files and five data files, the nine sizes make 18 files.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/dev.meterly.Meterly.png")
                        .arg(size);
    // filesUnder() returns its list sorted, and the comparison goes by position.
    expected.sort();

    EXPECT_EQ(filesUnder(kRoot), expected);
    for (const char* program : {"usr/bin/meterly", "usr/bin/meterly-widget-host"})
        EXPECT_TRUE(QFileInfo(kRoot + u'/' + QLatin1String(program)).isExecutable()) << program;
}

TEST(DebianPackage, LaunchersStartPackagedProgramsWithThePackagedIcon)
{
    const QString applications = kRoot + QStringLiteral("/usr/share/applications/");
    for (const char* launcher :
         {"dev.meterly.Meterly.desktop", "dev.meterly.MeterlyWidgetHost.desktop"}) {
        const QString path = applications + QLatin1String(launcher);
        // Keeps the program and drops its arguments: "meterly --flag" gives "meterly". The name is
        // then looked up in the package's own usr/bin, so a full path in the launcher would fail.
        const QString exec = desktopEntryValue(path, QStringLiteral("Exec")).section(u' ', 0, 0);
        const QString icon = desktopEntryValue(path, QStringLiteral("Icon"));
        EXPECT_TRUE(QFileInfo(kRoot + QStringLiteral("/usr/bin/") + exec).isExecutable())
            << launcher << " starts " << qPrintable(exec);
        EXPECT_TRUE(QFileInfo::exists(kRoot +
                                      QStringLiteral("/usr/share/icons/hicolor/scalable/"
                                                     "apps/") +
                                      icon + QStringLiteral(".svg")))
            << launcher << " shows " << qPrintable(icon);
    }
}

TEST(DebianPackage, LaunchersAndMetadataPassTheirValidators)
{
    const QString share = kRoot + QStringLiteral("/usr/share/");
    // The --no-net option keeps appstreamcli from checking links online, so the result does not
    // depend on a network.
    const struct {
        const char* validator;
        QStringList arguments;
    } cases[] = {
        {"desktop-file-validate",
         {share + QStringLiteral("applications/dev.meterly.Meterly.desktop"),
          share + QStringLiteral("applications/dev.meterly.MeterlyWidgetHost.desktop")}},
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net"),
          share + QStringLiteral("metainfo/dev.meterly.Meterly.metainfo.xml")}},
    };
    // Absent validators are gathered and reported at the end, so that one missing tool does not
    // keep the other from running. A failure found by then still counts over the skip.
    QStringList missing;
    for (const auto& c : cases) {
        const QString validator = QStandardPaths::findExecutable(QString::fromLatin1(c.validator));
        if (validator.isEmpty()) {
            missing << QString::fromLatin1(c.validator);
            continue;
        }
        const ProcessRun result = run(validator, c.arguments);
        EXPECT_EQ(result.exitCode, 0) << c.validator << "\n"
                                      << qPrintable(result.out) << qPrintable(result.err);
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed: " << qPrintable(missing.join(u' '));
}

TEST(DebianPackage, UnpackedHostRendersWithThePackagedPlugin)
{
    // Never read, but it must live until the host has ended, so that the host works with the
    // temporary config home and not with the user's.
    TempConfigHome configHome;
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    const QString png = output.filePath(QStringLiteral("large.png"));

    const ProcessRun host = run(kRoot + QStringLiteral("/usr/bin/meterly-widget-host"),
                                {QStringLiteral("--render"), QStringLiteral("large"),
                                 QStringLiteral("--preview"), QStringLiteral("--out"), png},
                                unpackedHostEnvironment());
    ASSERT_EQ(host.exitCode, 0) << qPrintable(host.err);

    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    // Counts distinct colours instead of comparing with a stored picture, so small differences in
    // fonts or smoothing between machines do not matter.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    }
    // Text, rings and bars bring many shades; a blank or single-fill render has one or two.
    EXPECT_GT(colours.size(), 16);
}

TEST(DebianPackage, UnpackedHostLooksForItsPluginOnlyBesideItself)
{
    // The host alone, in a root without the plug-in: it must not find one anywhere else.
    TempConfigHome configHome;
    QTemporaryDir bareRoot;
    ASSERT_TRUE(bareRoot.isValid());
    ASSERT_TRUE(QDir(bareRoot.path()).mkpath(QStringLiteral("usr/bin")));
    const QString host = bareRoot.filePath(QStringLiteral("usr/bin/meterly-widget-host"));
    // QFile::copy makes no folders, hence the mkpath before it, but it does carry over the
    // permissions, so the copy can be executed.
    ASSERT_TRUE(QFile::copy(kRoot + QStringLiteral("/usr/bin/meterly-widget-host"), host));

    const ProcessRun result =
        run(host,
            {QStringLiteral("--render"), QStringLiteral("large"), QStringLiteral("--preview"),
             QStringLiteral("--out"), bareRoot.filePath(QStringLiteral("large.png"))},
            unpackedHostEnvironment());
    EXPECT_EQ(result.exitCode, 1);
    // The error must name the plug-in folder inside the bare root, which shows that the host
    // derives it from its own place and not from a path fixed at build time.
    EXPECT_TRUE(result.err.contains(QStringLiteral("No widget plug-in found in ") +
                                    bareRoot.filePath(kPluginFolder)))
        << qPrintable(result.err);
}

TEST(DebianPackage, UnpackedAppLoadsItsModuleOnlyFromBesideItself)
{
    TempConfigHome configHome;
    QTemporaryDir bareRoot;
    ASSERT_TRUE(bareRoot.isValid());
    // A display platform that does not exist: only the app's module, which builds the GUI, asks
    // for one and fails on it, so the error shows that the module was found and loaded.
    QProcessEnvironment environment = unpackedHostEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));

    const ProcessRun packaged = run(kRoot + QStringLiteral("/usr/bin/meterly"), {}, environment);
    // Qt aborts when it finds no usable platform, which run() reports as -1, so no particular code
    // is expected here.
    EXPECT_NE(packaged.exitCode, 0);
    EXPECT_TRUE(packaged.err.contains(QStringLiteral("\"no-such-platform\"")))
        << qPrintable(packaged.err);

    const QString bareBin = bareRoot.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bareBin));
    ASSERT_TRUE(QFile::copy(kRoot + QStringLiteral("/usr/bin/meterly"), bareBin + "/meterly"));
    // The same environment, but the module is not there: the program must stop with its own error
    // and exit code 1 before any platform is asked for.
    const ProcessRun bare = run(bareBin + "/meterly", {}, environment);
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_TRUE(bare.err.contains(QStringLiteral("meterly: cannot load the app from ") + bareBin))
        << qPrintable(bare.err);
}

} // namespace
