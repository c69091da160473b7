/*
 * Checks in which order the Codex executable is looked for and which find is returned. Each test
 * lays out files under a temporary home and a temporary PATH folder, then asks either for the
 * plain candidate list or for the first candidate that is an executable file. PATH and the working
 * folder belong to the whole process, so tests that change them have to put them back.
 */
#include "client/CodexExecutableSearch.h"

#include "TempConfigHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ClientExecutableSearch : public ::testing::Test {
protected:
    // The initializer saves PATH before the body overwrites it. m_bin is declared ahead of
    // m_oldPath, so its folder already exists by then.
    ClientExecutableSearch()
        : m_oldPath(qgetenv("PATH"))
    {
        // Only folders of this test are searched beyond the fixed locations.
        qputenv("PATH", m_bin.path().toLocal8Bit());
    }
    ~ClientExecutableSearch() override { qputenv("PATH", m_oldPath); }

    // Creates missing parent folders first, because QFile::open does not, and returns the path so
    // that callers can compare it with the search result.
    static QString makeFile(const QString& path, bool executable)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }

    // These absolute paths lie outside the temporary folders, so a CLI installed on the machine
    // would win over later candidates. Tests that depend on those later candidates skip themselves
    // when this is true.
    static bool fixedLocationsHaveCodex()
    {
        return QFileInfo::exists("/opt/homebrew/bin/codex") ||
               QFileInfo::exists("/usr/local/bin/codex");
    }

    TempConfigHome m_home;
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

TEST_F(ClientExecutableSearch, TriesTheCandidatesInOrder)
{
    // The empty entry between the colons yields no candidate, and "/b/" gives "/b//codex" because
    // the slash is added without cleaning the path.
    qputenv("PATH", "/a::/b/");
    const QString home = m_home.home();
    const QStringList expected{
        home + "/tools/codex",
        home + "/.local/bin/codex",
        "/opt/homebrew/bin/codex",
        "/usr/local/bin/codex",
        "/a/codex",
        "/b//codex",
    };
    EXPECT_EQ(codexExecutableCandidates("~/tools/codex"), expected);
    // A null setting and an absent one both drop just the first candidate.
    EXPECT_EQ(codexExecutableCandidates(QString()), expected.mid(1));
    EXPECT_EQ(codexExecutableCandidates(std::nullopt), expected.mid(1));
}

TEST_F(ClientExecutableSearch, ConfiguredExecutableWinsAndIsReturnedExpanded)
{
    makeFile(m_home.home() + "/.local/bin/codex", true);
    const QString configured = makeFile(m_home.home() + "/tools/codex", true);
    EXPECT_EQ(findCodexExecutable("~/tools/codex"), configured);
}

TEST_F(ClientExecutableSearch, SkipsWhatIsNotAnExecutableFile)
{
    const QString local = makeFile(m_home.home() + "/.local/bin/codex", true);
    makeFile(m_home.home() + "/plain/codex", false);
    // A folder named codex usually carries execute permission too, so the permission alone must
    // not make it a match.
    QDir().mkpath(m_home.home() + "/folder/codex");
    EXPECT_EQ(findCodexExecutable("~/missing/codex"), local);
    EXPECT_EQ(findCodexExecutable("~/plain/codex"), local);
    EXPECT_EQ(findCodexExecutable("~/folder/codex"), local);
}

TEST_F(ClientExecutableSearch, SearchesPathThenNvmVersionsInReverseListingOrder)
{
    if (fixedLocationsHaveCodex())
        GTEST_SKIP() << "a Codex CLI installed in a fixed location is found first";
    const QString nvm = m_home.home() + "/.nvm/versions/node";
    makeFile(nvm + "/v20.1.0/bin/codex", true);
    makeFile(nvm + "/v18.0.0/bin/codex", true);
    // The unsorted order depends on the file system, so the test takes the same listing and
    // expects its last entry, not the highest version.
    const QStringList listing =
        QDir(nvm).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    ASSERT_EQ(listing.size(), 2);
    EXPECT_EQ(findCodexExecutable(std::nullopt),
              nvm + QLatin1Char('/') + listing.last() + "/bin/codex");

    // A PATH entry comes before every nvm version.
    makeFile(m_bin.filePath("codex"), true);
    EXPECT_EQ(findCodexExecutable(std::nullopt), m_bin.path() + "/codex");
}

TEST_F(ClientExecutableSearch, ARelativeFindIsMadeAbsolute)
{
    if (fixedLocationsHaveCodex())
        GTEST_SKIP() << "a Codex CLI installed in a fixed location is found first";
    const QString oldWorkingFolder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_bin.path()));
    makeFile(m_bin.filePath("rel/codex"), true);
    makeFile(m_bin.filePath("tools/codex"), true);
    qputenv("PATH", "rel");

    const auto fromPath = findCodexExecutable(std::nullopt);
    const auto fromSetting = findCodexExecutable("tools/codex");

    // Restored before the comparisons, so that later tests do not run inside a temporary folder
    // that is about to be deleted.
    QDir::setCurrent(oldWorkingFolder);
    // The canonical path is needed because the current folder is reported with symbolic links
    // resolved, while the temporary path may contain some.
    EXPECT_EQ(fromPath, QDir(m_bin.path()).canonicalPath() + "/rel/codex");
    EXPECT_EQ(fromSetting, QDir(m_bin.path()).canonicalPath() + "/tools/codex");
}

TEST_F(ClientExecutableSearch, FindsNothingWhenNoCandidateIsExecutable)
{
    if (fixedLocationsHaveCodex())
        GTEST_SKIP() << "a Codex CLI is installed in a fixed location";
    EXPECT_EQ(findCodexExecutable("/nowhere/codex"), std::nullopt);
}

} // namespace
