// `meterly pick` chooses the account with the most room now: never a blocked one or one whose
// last read failed, the highest lowest-remaining share, ties by the sooner reset of the window
// that binds.

#include "CliTestSupport.h"
#include "status/PickCommand.h"

#include <QDir>

namespace {

// A fixed moment, so that resets written as kNow plus some seconds compare the same on every run.
const double kNow = 800000000;

// Works on a copy, so the same account can appear unblocked in other cases. The account must
// already have limits, as those from accountOf() do.
CodexAccountSnapshot blocked(CodexAccountSnapshot account)
{
    account.limits->blocked = CodexAccountBlock{CodexBlockReason::LimitReached, kNow + 600};
    return account;
}

// Leaves the limits in place, so only the error message can be the reason for passing the account
// over.
CodexAccountSnapshot failed(CodexAccountSnapshot account)
{
    account.errorMessage = QStringLiteral("Sign in again.");
    return account;
}

TEST(CliPick, ChoosesTheAccountWithTheMostRoom)
{
    const QList<CodexAccountProfile> profiles{
        {"a", "A", "/homes/a"}, {"b", "B", "/homes/b"}, {"c", "C", "/homes/c"}};
    // A has 60 % left in its binding weekly window, though 90 % in its 5-hour one.
    const auto a = accountOf(
        "a", "A", {windowOf("primary", 10, kNow + 100), windowOf("secondary", 40, kNow + 90000)});
    const auto b = accountOf("b", "B", {windowOf("primary", 30, kNow + 200)});
    const auto c = accountOf("c", "C", {windowOf("primary", 30, kNow + 50)});
    // Two windows as low: the one resetting later binds.
    const auto cLate = accountOf(
        "c", "C", {windowOf("primary", 40, kNow + 50), windowOf("secondary", 40, kNow + 95000)});

    // Without `picked` the case expects a failure whose text equals `error` exactly.
    struct Case {
        const char* what;
        QList<CodexAccountSnapshot> accounts;
        qint64 minLeft;
        std::optional<QString> picked;
        QString error;
    };
    // A's lowest share is min(90, 60) = 60 and B's is 70, so B wins despite A's fuller 5-hour
    // window. B and C tie at 70, and C's reset at +50 comes before B's at +200. A minimum of 65
    // still admits B; 75 admits neither. The last three cases keep the different reasons for
    // failure apart.
    const QList<Case> cases{
        {"highest lowest share", {a, b}, 0, "b", ""},
        {"tie, sooner reset", {b, c}, 0, "c", ""},
        {"tie, binding window resets later", {b, cLate}, 0, "b", ""},
        {"blocked skipped", {a, blocked(b)}, 0, "a", ""},
        {"failed read skipped", {a, failed(b)}, 0, "a", ""},
        {"min-left met", {a, b}, 65, "b", ""},
        {"min-left missed",
         {a, b},
         75,
         std::nullopt,
         "No account that may be used has at least 75% left."},
        {"all blocked",
         {blocked(a), blocked(b)},
         0,
         std::nullopt,
         "Every account is blocked by its limits right now."},
        {"nothing read",
         {failed(a)},
         0,
         std::nullopt,
         "No account has limits stored from a successful read yet; run meterly refresh first."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto picked =
            pickAccount(CodexDashboardSnapshot{kNow, c.accounts}, profiles, c.minLeft);
        // The result holds either a profile or an error, so its state is asserted before either is
        // read; a failed ASSERT ends the whole test, not just this case.
        if (c.picked) {
            ASSERT_TRUE(picked) << picked.error().toStdString();
            EXPECT_EQ(picked->id, *c.picked);
        } else {
            ASSERT_FALSE(picked);
            EXPECT_EQ(picked.error(), c.error);
        }
    }
    // Having no snapshot at all is a failure too, not an empty choice.
    EXPECT_FALSE(pickAccount(std::nullopt, profiles, 0));
}

TEST(CliPick, NamesTheFolderCodexUses)
{
    EXPECT_EQ(codexHomeOf({"a", "A", "/homes/a"}), "/homes/a");
    {
        // The inner braces end this override before the next one begins.
        ScopedEnvironment home("CODEX_HOME", QByteArrayLiteral("/elsewhere/codex"));
        EXPECT_EQ(codexHomeOf(CodexAccountProfile::builtInProfiles().first()), "/elsewhere/codex");
    }
    // Unset for the rest of the test, whatever the developer's own environment holds, so the
    // default folder under the home directory is what gets checked.
    ScopedEnvironment noHome("CODEX_HOME", std::nullopt);
    EXPECT_EQ(codexHomeOf(CodexAccountProfile::builtInProfiles().first()),
              QDir::homePath() + "/.codex");
}

} // namespace
