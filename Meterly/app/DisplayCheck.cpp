/*
 * Looks for what would keep Qt from opening a display, and returns the first problem as a
 * sentence. The checks go from cheap to costly: environment variables, then the platform plug-in's
 * file, then a trial connection to the X server. They need no QApplication, so they can run before
 * one exists.
 */
#include "DisplayCheck.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <algorithm>

#include <xcb/xcb.h>

namespace {

// The platform Qt will load: the first one QT_QPA_PLATFORM names, else X11 where DISPLAY is set
// (Qt falls back to it), else Wayland.
QString chosenPlatform()
{
    // "offscreen:size=1;xcb" gives "offscreen:size=1" here, and the part before the colon,
    // "offscreen", is the platform.
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM").section(u';', 0, 0);
    if (!named.isEmpty())
        return named.section(u':', 0, 0);
    return qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("wayland")
                                                  : QStringLiteral("xcb");
}

bool hasPlatformPlugin(const QString& platform)
{
    QStringList folders;
    if (const QString folder = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
        !folder.isEmpty())
        folders.append(folder);
    // Empty entries are skipped, as they would turn into the folder "/platforms" at the root.
    const QStringList pluginPaths =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    for (const QString& path : pluginPaths)
        folders.append(path + QStringLiteral("/platforms"));
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    const QString file = QStringLiteral("libq") + platform + QStringLiteral(".so");
    return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
        return QFileInfo::exists(folder + u'/' + file);
    });
}

bool canOpenX11Display()
{
    // With no name given, xcb reads DISPLAY. A failed connect still returns a connection object,
    // not null, so the error state has to be asked for and the object released in both cases.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

} // namespace

std::optional<QString> displayProblem()
{
    // A platform named outright, such as offscreen, may need no desktop session, so it skips the
    // test of the two display variables.
    const bool namesPlatform = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!namesPlatform && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("Meterly needs a desktop session, but neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set (the commands, such as meterly status, "
                              "work without one).");
    const QString platform = chosenPlatform();
    if (!hasPlatformPlugin(platform))
        return QStringLiteral("Meterly cannot find Qt's platform plug-in for \"%1\" (libq%1.so); "
                              "install it, on Debian with qt6-qpa-plugins or qt6-wayland.")
            .arg(platform);
    if (platform == u"xcb" && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        !canOpenX11Display())
        return QStringLiteral("Meterly cannot open the X display \"%1\" that DISPLAY names.")
            .arg(qEnvironmentVariable("DISPLAY"));
    return std::nullopt;
}
