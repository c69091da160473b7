/*
 * Decides which program to start for a Codex executable and with which environment. codexLaunchFor
 * recognises the npm launcher by its resolved path and package name, finds the platform package
 * and the native binary inside it, and works out which package manager to name. Each check that
 * fails leaves the launch on the executable it was given. environmentFrom later applies the
 * recorded variables and PATH folder to the child's environment, so it must be called on the same
 * launch whose program is run.
 */
#include "CodexLaunch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>

namespace {

const QString kMainPackage = QStringLiteral("@openai/codex");
const QString kPackageRootVariable = QStringLiteral("CODEX_MANAGED_PACKAGE_ROOT");
const QString kByNpm = QStringLiteral("CODEX_MANAGED_BY_NPM");
const QString kByBun = QStringLiteral("CODEX_MANAGED_BY_BUN");
const QString kByPnpm = QStringLiteral("CODEX_MANAGED_BY_PNPM");
const QString kByVitePlus = QStringLiteral("CODEX_MANAGED_BY_VITE_PLUS");

struct Platform {
    QString triple;
    QString package;
};

// What the launcher picks for the processor it runs on, which is ours.
std::optional<Platform> thisPlatform()
{
    // Qt names the architecture this program was compiled for, and calls 64-bit ARM "arm64" where
    // the target triple says "aarch64".
    const QString cpu = QSysInfo::buildCpuArchitecture();
    if (cpu == QLatin1String("x86_64"))
        return Platform{QStringLiteral("x86_64-unknown-linux-musl"),
                        QStringLiteral("@openai/codex-linux-x64")};
    if (cpu == QLatin1String("arm64"))
        return Platform{QStringLiteral("aarch64-unknown-linux-musl"),
                        QStringLiteral("@openai/codex-linux-arm64")};
    return std::nullopt;
}

// A file that is missing, unreadable, not JSON or not an object gives an empty object. Callers
// then read absent keys as an empty string or 0, which fails their comparisons, so they need no
// error path of their own.
QJsonObject jsonObjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Where Node's require finds the platform package from the launcher's folder: the node_modules
// of each ancestor that is not a node_modules folder itself.
std::optional<QString> platformPackageRoot(const QString& launcherFolder, const QString& package)
{
    // From /usr/lib/node_modules/@openai/codex/bin this tries node_modules below bin, codex and
    // @openai, skips the node_modules folder itself, and then finds
    // /usr/lib/node_modules/@openai/codex-linux-x64. The nearest match wins.
    QDir folder(launcherFolder);
    for (;;) {
        if (folder.dirName() != QLatin1String("node_modules")) {
            const QString candidate =
                QDir::cleanPath(folder.filePath(QStringLiteral("node_modules/") + package));
            // The manifest is asked for, not just the folder, because codexLaunchFor reads the
            // version from it next.
            if (QFileInfo(candidate + QStringLiteral("/package.json")).isFile())
                return candidate;
        }
        if (folder.isRoot() || !folder.cdUp())
            return std::nullopt;
    }
}

// The native binary in a vendor folder's target folder, by the layouts the launchers know.
struct NativeLayout {
    // Not checked here for the manifest layout; codexLaunchFor tests that it is an executable file
    // before using it.
    QString binary;
    // Before the layout had a manifest, the launcher put the helper folder first on PATH and gave
    // the binary no package root.
    std::optional<QString> pathFolder;
    bool givesPackageRoot = false;
};

std::optional<NativeLayout> nativeLayout(const QString& targetFolder)
{
    const QJsonObject manifest =
        jsonObjectFile(targetFolder + QStringLiteral("/codex-package.json"));
    // toInt gives 0 for a missing or non-numeric value, so a manifest without a usable version is
    // not taken for layout 1.
    if (manifest.value(QLatin1String("layoutVersion")).toInt() == 1)
        return NativeLayout{targetFolder + QStringLiteral("/bin/codex"), std::nullopt, true};
    const QString legacy = targetFolder + QStringLiteral("/codex/codex");
    // The old layout counts only when no manifest could be read. A manifest of another version is
    // refused even if the old binary also exists, since its layout is unknown.
    if (!manifest.isEmpty() || !QFileInfo::exists(legacy))
        return std::nullopt;
    const QString helpers = targetFolder + QStringLiteral("/path");
    return NativeLayout{legacy, QFileInfo(helpers).isDir() ? std::optional(helpers) : std::nullopt,
                        false};
}

// packageRoot must already be canonical: the package below node_modules may be a symbolic link,
// and it is compared after being resolved. A path that does not exist resolves to an empty string
// and does not match.
bool pnpmOwns(const QString& nodeModules, const QString& packageRoot)
{
    return QFileInfo::exists(nodeModules + QStringLiteral("/.modules.yaml")) &&
           QFileInfo(nodeModules + QStringLiteral("/@openai/codex")).canonicalFilePath() ==
               packageRoot;
}

// Vite+ records the active global install in packages/@openai/codex.json, its id either appended
// to the package folder's name ("#…") or a folder inside it.
bool vitePlusOwns(const QString& packagesFolder, const QString& packageRoot)
{
    // Checked first because managedByVariable asks about every ancestor folder, and this spares
    // reading a file in most of them.
    if (QFileInfo(packagesFolder).fileName() != QLatin1String("packages"))
        return false;
    const QJsonObject metadata =
        jsonObjectFile(packagesFolder + QStringLiteral("/@openai/codex.json"));
    if (metadata.value(QLatin1String("name")).toString() != kMainPackage)
        return false;
    const QString installId = metadata.value(QLatin1String("installId")).toString();
    // An id "#ab1" leads to packages/@openai/codex#ab1, an id "ab1" to packages/@openai/codex/ab1.
    const QString installFolder =
        QDir::cleanPath(installId.startsWith(QLatin1Char('#'))
                            ? packagesFolder + QStringLiteral("/@openai/codex") + installId
                            : packagesFolder + QStringLiteral("/@openai/codex/") + installId);
    for (const QString& nodeModules : {installFolder + QStringLiteral("/lib/node_modules"),
                                       installFolder + QStringLiteral("/node_modules")}) {
        if (QFileInfo(nodeModules + QStringLiteral("/@openai/codex")).canonicalFilePath() ==
            packageRoot)
            return true;
    }
    return false;
}

// The variable naming the package manager that installed the CLI, detected as the launcher does;
// a launcher that names no pnpm or Vite+ variable does not look for them.
QString managedByVariable(const QByteArray& launcherText, const QString& packageRoot,
                          const QString& entrypointFolder, const QProcessEnvironment& environment)
{
    static const QRegularExpression bunAgent(QStringLiteral("\\bbun/"));
    // Bun is tested first and wins over the others, on the strength of Meterly's own environment
    // or of the package's path alone.
    if (environment.value(QStringLiteral("npm_config_user_agent")).contains(bunAgent) ||
        environment.value(QStringLiteral("npm_execpath")).contains(QLatin1String("bun")) ||
        packageRoot.contains(QLatin1String(".bun/install/global")))
        return kByBun;
    // When the launcher could not be read its text is empty, so neither manager is looked for and
    // the answer falls to npm.
    const bool knowsVitePlus = launcherText.contains(kByVitePlus.toLatin1());
    const bool knowsPnpm = launcherText.contains(kByPnpm.toLatin1());
    // The resolved package folder and the folder of the path as given can lie in different trees
    // when the executable is a symbolic link, so both are walked up to the root. In each folder
    // Vite+ is asked before pnpm.
    for (const QString& start : {packageRoot, entrypointFolder}) {
        QDir folder(start);
        for (;;) {
            if (knowsVitePlus && !folder.isRoot() && vitePlusOwns(folder.path(), packageRoot))
                return kByVitePlus;
            if (knowsPnpm && pnpmOwns(folder.filePath(QStringLiteral("node_modules")), packageRoot))
                return kByPnpm;
            if (folder.isRoot() || !folder.cdUp())
                break;
        }
    }
    return kByNpm;
}

} // namespace

CodexLaunch codexLaunchFor(const QString& executable, const QProcessEnvironment& environment)
{
    // Starts as a plain run of the executable. The program is replaced only after the last check,
    // so every earlier return still gives something that can be started.
    CodexLaunch launch{executable, false, {}, std::nullopt, std::nullopt};
    // Resolves a link such as bin/codex to the script it points at. A path that does not exist
    // gives an empty string and leaves through the check below, without a fallback reason.
    const QString script = QFileInfo(executable).canonicalFilePath();
    if (!script.endsWith(QLatin1String(".js")))
        return launch;
    const QString launcherFolder = QFileInfo(script).absolutePath();
    const QString packageRoot =
        QFileInfo(launcherFolder + QStringLiteral("/..")).canonicalFilePath();
    const QJsonObject package = jsonObjectFile(packageRoot + QStringLiteral("/package.json"));
    if (package.value(QLatin1String("name")).toString() != kMainPackage)
        return launch;

    // For use only once the executable is known to be the npm launcher: a reason set here makes
    // the client log that the launcher runs instead of its binary.
    const auto fallBack = [&](QString reason) {
        launch.fallbackReason = std::move(reason);
        return launch;
    };
    const auto platform = thisPlatform();
    if (!platform)
        return fallBack(QStringLiteral("no Codex binary is published for this processor (%1)")
                            .arg(QSysInfo::buildCpuArchitecture()));

    // The main package's own vendor folder is used only when no platform package is found; a
    // platform package that is found but does not fit ends in the fallback instead.
    QString vendor = packageRoot + QStringLiteral("/vendor");
    if (const auto platformRoot = platformPackageRoot(launcherFolder, platform->package)) {
        const QString version = package.value(QLatin1String("version")).toString();
        const QString platformVersion =
            jsonObjectFile(*platformRoot + QStringLiteral("/package.json"))
                .value(QLatin1String("version"))
                .toString();
        // Main version 1.2.3 accepts 1.2.3-linux-x64. The dash in the prefix keeps
        // 1.2.30-linux-x64 from matching, so a binary of another release is not run.
        if (!platformVersion.startsWith(version + QLatin1Char('-')))
            return fallBack(QStringLiteral("its platform package %1 is version %2, not %3")
                                .arg(*platformRoot, platformVersion, version));
        vendor = *platformRoot + QStringLiteral("/vendor");
    } else if (!QFileInfo(vendor).isDir()) {
        return fallBack(
            QStringLiteral("no platform package %1 is installed beside it").arg(platform->package));
    }

    const QString targetFolder = vendor + QLatin1Char('/') + platform->triple;
    const auto layout = nativeLayout(targetFolder);
    if (!layout)
        return fallBack(QStringLiteral("%1 has a layout Meterly does not know").arg(targetFolder));
    const QFileInfo binary(layout->binary);
    if (!binary.isFile() || !binary.isExecutable())
        return fallBack(QStringLiteral("%1 is not an executable file").arg(layout->binary));

    QFile launcherFile(script);
    const QByteArray launcherText =
        launcherFile.open(QIODevice::ReadOnly) ? launcherFile.readAll() : QByteArray();
    // Made absolute and cleaned as text, with symbolic links left alone, unlike script above;
    // managedByVariable needs the place the user's path names.
    const QString entrypointFolder =
        QFileInfo(QDir::cleanPath(QFileInfo(executable).absoluteFilePath())).absolutePath();
    launch.variables.append(
        {managedByVariable(launcherText, packageRoot, entrypointFolder, environment),
         QStringLiteral("1")});
    if (layout->givesPackageRoot)
        launch.variables.append({kPackageRootVariable, packageRoot});
    launch.pathFolder = layout->pathFolder;
    launch.program = layout->binary;
    launch.fromNpmPackage = true;
    return launch;
}

QProcessEnvironment CodexLaunch::environmentFrom(QProcessEnvironment own) const
{
    // Any other executable gets the environment untouched, including manager variables Meterly
    // itself inherited.
    if (!fromNpmPackage)
        return own;
    // As the newer launchers do: only the manager that installed the CLI is named.
    for (const QString& name : {kByNpm, kByBun, kByPnpm, kByVitePlus})
        own.remove(name);
    // Must come after the removal above, which would otherwise delete the manager variable just
    // set.
    for (const auto& [name, value] : variables)
        own.insert(name, value);
    if (pathFolder) {
        // Empty entries are dropped on the way: with the helper folder /x/path, "/usr/bin::/bin"
        // becomes "/x/path:/usr/bin:/bin".
        QStringList path =
            own.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        path.prepend(*pathFolder);
        own.insert(QStringLiteral("PATH"), path.join(QLatin1Char(':')));
    }
    return own;
}
