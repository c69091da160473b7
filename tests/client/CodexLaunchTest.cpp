// Which program a read starts for the npm launcher, on package trees laid out as each CLI version
// installs them, and the environment the binary gets.

#include "client/CodexLaunch.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The launcher's text: only the variable names it sets matter here.
constexpr const char* kLauncherBefore160 =
    "#!/usr/bin/env node\nconst v = \"CODEX_MANAGED_BY_BUN\" : \"CODEX_MANAGED_BY_NPM\";\n";
// This text names pnpm and the older one does not. The pnpm cases below rely on that: the same
// tree gives CODEX_MANAGED_BY_PNPM with this launcher and CODEX_MANAGED_BY_NPM with the older one.
constexpr const char* kLauncherSince160 =
    "#!/usr/bin/env node\n\"CODEX_MANAGED_BY_BUN\" \"CODEX_MANAGED_BY_PNPM\" "
    "\"CODEX_MANAGED_BY_VITE_PLUS\" \"CODEX_MANAGED_BY_NPM\"\n";

// The layout decides more than the binary's place: the tests expect a helper folder on PATH for
// CodexFolder, and a package root variable for Manifest.
enum class Layout {
    // 0.100.0: vendor/<triple>/codex/codex, helpers in vendor/<triple>/path.
    CodexFolder,
    // 0.140.0 on: a manifest, vendor/<triple>/bin/codex.
    Manifest,
};

// Builds package trees in a temporary folder. A test installs the main package, adds or damages
// the platform package, passes the launcher to codexLaunchFor and then inspects the program, the
// fallback reason and the environment it derives for the child.
class ClientCodexLaunch : public ::testing::Test {
protected:
    // The triple and the package name must match the CPU of this build, as the search would not
    // find a tree made for another one. Skipping in SetUp also keeps the test body from running.
    void SetUp() override
    {
        const QString cpu = QSysInfo::buildCpuArchitecture();
        if (cpu == "x86_64")
            m_triple = "x86_64-unknown-linux-musl", m_platformPackage = "codex-linux-x64";
        else if (cpu == "arm64")
            m_triple = "aarch64-unknown-linux-musl", m_platformPackage = "codex-linux-arm64";
        else
            GTEST_SKIP() << "no Codex binary is published for " << cpu.toStdString();
    }

    // Returns void because ASSERT_TRUE needs that. A failed open ends just this helper, and the
    // calling test goes on.
    static void write(const QString& path, const QByteArray& text, bool executable = false)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner);
    }

    // An npm prefix with the main package, its launcher linked from node_modules/.bin as npm
    // links it; returns the link.
    QString installMain(const QString& prefix, const char* version, const char* launcher)
    {
        const QString package = prefix + "/node_modules/@openai/codex";
        write(package + "/package.json",
              QByteArray(R"({"name":"@openai/codex","version":")") + version + R"("})");
        write(package + "/bin/codex.js", launcher, true);
        const QString link = prefix + "/node_modules/.bin/codex";
        QDir().mkpath(QFileInfo(link).path());
        // The target is relative to the link's own folder, so .bin/../@openai/codex/bin/codex.js
        // is reached. QFile::link does not replace an existing file, so a prefix has to be removed
        // before it is installed again.
        EXPECT_TRUE(QFile::link("../@openai/codex/bin/codex.js", link));
        return link;
    }

    // A platform package at `root` (package.json unless `vendorOnly`) with the binary of
    // `layout`; returns the binary.
    QString installPlatform(const QString& root, const char* version, Layout layout,
                            bool executable = true, bool vendorOnly = false)
    {
        // With vendorOnly, root is the main package itself, and writing here would replace its
        // package.json. The suffix means that "0.177.3-linux-x64" has to count as version 0.177.3,
        // and it is the same on both CPUs.
        if (!vendorOnly)
            write(root + "/package.json",
                  QByteArray(R"({"name":"@openai/codex","version":")") + version + "-linux-x64\"}");
        const QString target = root + "/vendor/" + m_triple;
        if (layout == Layout::CodexFolder) {
            // Puts a file in the helper folder, which exists in this layout alone and is expected
            // at the front of PATH.
            write(target + "/path/rg", "", true);
            write(target + "/codex/codex", "binary", executable);
            return target + "/codex/codex";
        }
        write(target + "/codex-package.json", R"({"layoutVersion":1,"entrypoint":"bin/codex"})");
        write(target + "/bin/codex", "binary", executable);
        return target + "/bin/codex";
    }

    QString prefix() const { return m_root.path() + "/global"; }
    // Resolves symbolic links so that the result can be compared with CODEX_MANAGED_PACKAGE_ROOT.
    // canonicalFilePath is empty for a missing path, so call this after installMain.
    QString mainPackage() const
    {
        return QFileInfo(prefix() + "/node_modules/@openai/codex").canonicalFilePath();
    }
    QString besideMain() const { return prefix() + "/node_modules/@openai/" + m_platformPackage; }

    // Starts from an empty environment, so nothing from the process running the tests leaks into a
    // case.
    static QProcessEnvironment
    environment(std::initializer_list<std::pair<const char*, const char*>> variables)
    {
        QProcessEnvironment own;
        for (const auto& [name, value] : variables)
            own.insert(name, value);
        return own;
    }

    QTemporaryDir m_root;
    QString m_triple;
    QString m_platformPackage;
};

TEST_F(ClientCodexLaunch, EachVersionsLayoutStartsItsNativeBinaryWithTheLaunchersEnvironment)
{
    struct Case {
        const char* name;
        const char* version;
        Layout layout;
        // Where the platform package lies: beside the main package, inside it, or its vendor
        // folder in the main package itself.
        enum { Beside, Inside, MainVendor } where;
        // Whether CODEX_MANAGED_PACKAGE_ROOT must be set; when false, it must be absent and not
        // merely empty.
        bool givesPackageRoot;
        bool prependsHelpers;
    };
    const Case cases[] = {
        {"0.100.0 beside", "0.100.0", Layout::CodexFolder, Case::Beside, false, true},
        {"0.100.0 in vendor/", "0.100.0", Layout::CodexFolder, Case::MainVendor, false, true},
        {"0.177.3 beside", "0.177.3", Layout::Manifest, Case::Beside, true, false},
        {"0.177.3 inside", "0.177.3", Layout::Manifest, Case::Inside, true, false},
        {"0.177.3 in vendor/", "0.177.3", Layout::Manifest, Case::MainVendor, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the platform package beside the main one would survive into the cases that
        // place it elsewhere and could be found instead.
        QDir(prefix()).removeRecursively();
        const QString launcher = installMain(prefix(), c.version, kLauncherSince160);
        // Evaluated after installMain, since mainPackage() needs the folder to exist.
        const QString root = c.where == Case::Beside ? besideMain()
                             : c.where == Case::Inside
                                 ? mainPackage() + "/node_modules/@openai/" + m_platformPackage
                                 : mainPackage();
        const QString binary =
            installPlatform(root, c.version, c.layout, true, c.where == Case::MainVendor);

        // The inherited CODEX_MANAGED_BY_BUN must not make this a bun install: the checks below
        // expect the npm variable and no bun one.
        const CodexLaunch launch = codexLaunchFor(
            launcher, environment({{"PATH", "/usr/bin::/bin"}, {"CODEX_MANAGED_BY_BUN", "1"}}));
        EXPECT_EQ(launch.fallbackReason, std::nullopt);
        EXPECT_TRUE(launch.fromNpmPackage);
        // Both sides are made canonical, so the comparison holds however the launch spells the
        // path through links.
        EXPECT_EQ(QFileInfo(launch.program).canonicalFilePath(),
                  QFileInfo(binary).canonicalFilePath());

        const QProcessEnvironment child =
            launch.environmentFrom(environment({{"PATH", "/usr/bin::/bin"},
                                                {"CODEX_MANAGED_BY_BUN", "1"},
                                                {"CODEX_HOME", "/home/a/.codex"}}));
        EXPECT_EQ(child.value("CODEX_MANAGED_BY_NPM"), "1");
        EXPECT_FALSE(child.contains("CODEX_MANAGED_BY_BUN"));
        // Variables unrelated to the launcher pass through unchanged.
        EXPECT_EQ(child.value("CODEX_HOME"), "/home/a/.codex");
        EXPECT_EQ(child.contains("CODEX_MANAGED_PACKAGE_ROOT"), c.givesPackageRoot);
        if (c.givesPackageRoot) {
            EXPECT_EQ(child.value("CODEX_MANAGED_PACKAGE_ROOT"), mainPackage());
        }
        // For the CodexFolder layout this is vendor/<triple>/codex/../path, which cleanPath
        // shortens to vendor/<triple>/path.
        const QString helpers = QFileInfo(binary).path() + "/../path";
        // Prepending rebuilds the list and drops its empty entry, so "/usr/bin::/bin" becomes
        // "<helpers>:/usr/bin:/bin". Without helpers PATH stays as it was, empty entry included.
        EXPECT_EQ(child.value("PATH"), c.prependsHelpers
                                           ? QDir::cleanPath(helpers) + ":/usr/bin:/bin"
                                           : QString("/usr/bin::/bin"));
    }
}

TEST_F(ClientCodexLaunch, AnythingUnexpectedRunsTheLauncherAndSaysWhy)
{
    struct Case {
        const char* name;
        // Runs after the main package is installed and before the launch is worked out. An empty
        // function therefore leaves a launcher with no platform package at all.
        std::function<void()> damage;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"no platform package", [] {}, "no platform package"},
        {"an unknown layout",
         [&] {
             write(besideMain() + "/vendor/" + m_triple + "/codex-package.json",
                   R"({"layoutVersion":2})");
             // The version matches the main package, so the version check cannot be what rejects
             // this tree; the layout has to be.
             write(besideMain() + "/package.json",
                   R"({"name":"@openai/codex","version":"0.177.3-linux-x64"})");
         },
         "layout"},
        {"a binary that is not executable",
         [&] { installPlatform(besideMain(), "0.177.3", Layout::Manifest, false); },
         "not an executable file"},
        {"a platform package of another version",
         [&] { installPlatform(besideMain(), "0.176.0", Layout::Manifest); }, "is version"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(prefix()).removeRecursively();
        const QString launcher = installMain(prefix(), "0.177.3", kLauncherSince160);
        c.damage();
        const CodexLaunch launch = codexLaunchFor(launcher, {});
        EXPECT_EQ(launch.program, launcher);
        EXPECT_FALSE(launch.fromNpmPackage);
        // An ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(launch.fallbackReason);
        EXPECT_TRUE(launch.fallbackReason->contains(c.reasonPart))
            << launch.fallbackReason->toStdString();
        // A fallback adds no variables of its own, since the launcher that then runs sets them
        // itself.
        EXPECT_EQ(launch.environmentFrom(environment({{"A", "1"}})).toStringList(),
                  QStringList{"A=1"});
    }
}

// Three inputs that are not the npm launcher: a plain binary, a codex.js whose package.json has
// another name, and a path that does not exist. The absent reason separates them from a recognised
// launcher with a broken package, which does report one.
TEST_F(ClientCodexLaunch, WhatIsNoNpmLauncherIsRunAsItIsWithoutAWord)
{
    const QString binary = m_root.path() + "/bin/codex";
    write(binary, "binary", true);
    const QString otherScript = m_root.path() + "/other/bin/codex.js";
    write(m_root.path() + "/other/package.json", R"({"name":"codex-wrapper"})");
    write(otherScript, "#!/usr/bin/env node\n", true);
    for (const QString& executable : {binary, otherScript, m_root.path() + "/missing"}) {
        const CodexLaunch launch = codexLaunchFor(executable, {});
        EXPECT_EQ(launch.program, executable);
        EXPECT_FALSE(launch.fromNpmPackage);
        EXPECT_EQ(launch.fallbackReason, std::nullopt);
    }
}

TEST_F(ClientCodexLaunch, PackageManagersOtherThanNpmAreNamedAsTheLauncherNamesThem)
{
    struct Case {
        const char* name;
        const char* launcherText;
        QString prefixUnderRoot;
        // Adds node_modules/.modules.yaml, the file by which these cases mark a tree as installed
        // by pnpm.
        bool pnpmMarker;
        // The environment given to codexLaunchFor. The user agent case relies on it, as its "/npm"
        // prefix gives no hint of bun, and "bun/1.2.0" has to win although "npm/?" follows in the
        // same string.
        QProcessEnvironment own;
        const char* variable;
    };
    const Case cases[] = {
        {"pnpm, named by the launcher",
         kLauncherSince160,
         "/pnpm/global/5",
         true,
         {},
         "CODEX_MANAGED_BY_PNPM"},
        {"pnpm, unknown to an older launcher",
         kLauncherBefore160,
         "/pnpm/global/5",
         true,
         {},
         "CODEX_MANAGED_BY_NPM"},
        {"bun's global folder",
         kLauncherBefore160,
         "/.bun/install/global",
         false,
         {},
         "CODEX_MANAGED_BY_BUN"},
        {"bun's user agent", kLauncherSince160, "/npm", false,
         environment({{"npm_config_user_agent", "bun/1.2.0 npm/? node/v22"}}),
         "CODEX_MANAGED_BY_BUN"},
        {"npm", kLauncherSince160, "/npm", false, environment({{"HOME", "/home/a"}}),
         "CODEX_MANAGED_BY_NPM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString at = m_root.path() + c.prefixUnderRoot;
        // The cases use different prefixes, so the entire root is cleared and not just one prefix.
        // The root's path stays the same, which keeps `at` valid.
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        const QString launcher = installMain(at, "0.177.3", c.launcherText);
        installPlatform(at + "/node_modules/@openai/" + m_platformPackage, "0.177.3",
                        Layout::Manifest);
        if (c.pnpmMarker)
            write(at + "/node_modules/.modules.yaml", "layoutVersion: 5\n");
        const CodexLaunch launch = codexLaunchFor(launcher, c.own);
        ASSERT_TRUE(launch.fromNpmPackage);
        // Starting from an empty environment, any manager variable found below was set by the
        // launch itself.
        const QProcessEnvironment child = launch.environmentFrom({});
        EXPECT_EQ(child.value(c.variable), "1");
        // Exactly one manager may be named. Together with the line above, this rules out setting
        // the npm variable next to the expected one. CODEX_MANAGED_PACKAGE_ROOT does not contain
        // the filter text and is not counted.
        EXPECT_EQ(child.keys().filter("CODEX_MANAGED_BY_").size(), 1);
    }
}

} // namespace
