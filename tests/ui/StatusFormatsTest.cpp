// `meterly status` output over stored dashboards: the text line, the waybar and i3blocks lines and
// the JSON document, for the dashboards a bar meets.

#include "status/StatusFormats.h"
#include "UiTestSupport.h"
#include "shared/CodexUsageWeek.h"
#include "shared/LocalizedText.h"
#include "shared/UserCalendar.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Builds dashboards by hand, turns them into a status report and compares the output of each
// format with the expected text or JSON. Small helpers make the accounts; the fixture's `format`
// runs makeStatusReport and then formatStatus, and `waybar` parses that output back into an
// object. Ages, reset times and block ends are offsets from one fixed instant, `kNow`, so the
// expected texts don't depend on when the tests run. The refresh interval is in minutes: a
// dashboard turns stale once it is older than 2 × 5 × 60 = 600 seconds.
constexpr qint64 kInterval = 5;

CodexAccountSnapshot named(CodexAccountSnapshot account, const QString& name)
{
    account.name = name;
    return account;
}

// An account without limits: `limits` stays unset, so it offers no windows and must not be handed
// to `blocked`, which dereferences them. The name repeats the id, which is why its tooltip line
// starts with a plain "c".
CodexAccountSnapshot failed(const QString& id, const QString& error)
{
    CodexAccountSnapshot account;
    account.id = id;
    account.name = id;
    account.errorMessage = error;
    return account;
}

// `kNow` is 2026-04-08T15:00:00Z, so in the JSON document these two read 15:30 on the same day and
// 15:00 on 11 April.
const double kIn30Minutes = kNow + 30 * 60;
const double kIn3Days = kNow + 3 * 86400;

// Has 100 − 92 = 8% left in the 5-hour window and 60% in the weekly one, so the 5-hour window
// decides its share. Id "a" and name "Work" differ on purpose: output that shows one can't be
// mistaken for the other.
CodexAccountSnapshot work()
{
    return named(accountWithWindows(
                     "a",
                     {limitWindow("5-hour", 92, kIn30Minutes), limitWindow("Weekly", 40, kIn3Days)},
                     "plus"),
                 "Work");
}

// Writes through `limits`, so the account must already have them; one from accountWithWindows
// does, even with an empty window list. The windows stay as they are, which lets the tests check
// that a block outranks them. Leaving out `until` gives a block without a known end.
CodexAccountSnapshot blocked(CodexAccountSnapshot account, CodexBlockReason reason,
                             std::optional<double> until = std::nullopt)
{
    account.limits->blocked = CodexAccountBlock{reason, until};
    return account;
}

// The clock time of an instant depends on the calendar in use, so the expected text is worked out
// with the same helper instead of being spelled out.
QString untilText(double instant)
{
    return QStringLiteral(" until ") + timeOfDayText(instant, kNow, *currentCalendar());
}

class StatusFormats : public UiTest {
protected:
    // One `now` goes into both the report and the text context, so staleness and "resets in" are
    // measured from the same instant. With `account` unset the report covers the whole dashboard.
    QByteArray format(const std::optional<CodexDashboardSnapshot>& dashboard, StatusFormat as,
                      std::optional<QString> account = std::nullopt, double now = kNow)
    {
        const auto calendar = currentCalendar();
        const StatusReport report = makeStatusReport(dashboard, account, now, kInterval);
        return formatStatus(report, as, {now, currentLocale(), *calendar});
    }
    // Output that doesn't parse gives an empty object, so broken JSON fails the comparisons on
    // missing values.
    QJsonObject waybar(const std::optional<CodexDashboardSnapshot>& dashboard)
    {
        return QJsonDocument::fromJson(format(dashboard, StatusFormat::Waybar)).object();
    }
};

TEST_F(StatusFormats, EveryFormatReadsTheStoredDashboard)
{
    CodexAccountSnapshot personal =
        named(accountWithWindows("b", {limitWindow("5-hour", 80, kIn30Minutes)}), "Personal");
    // One credit expires and the other has no expiry date. Neither shows in the text line, which
    // is about the lowest window.
    personal.limits->resetCredits = {{"c1", "Reset", kIn3Days}, {"c2", "Reset", std::nullopt}};
    // Limits without windows, unlike `failed`, which has no limits at all. Both count as empty,
    // but this one can be blocked.
    CodexAccountSnapshot noWindows = named(accountWithWindows("c", {}), "Empty");
    CodexAccountSnapshot overused =
        named(accountWithWindows("d", {limitWindow("5-hour", 130, kIn30Minutes)}), "Heavy");

    // Holds what all the line formats should say about one dashboard. `text` is the full line,
    // `shortText` is both waybar's text and the second i3blocks line, and `className` is expected
    // under waybar's "class" and "alt" alike.
    struct Case {
        const char* name;
        std::optional<CodexDashboardSnapshot> dashboard;
        QString text;
        QString className;
        QString shortText;
        qint64 percentage;
        QString colour;
    };
    // The share left picks class and colour: 8 is critical, 20 a warning, 50 ok. Staleness
    // overrides both but keeps the number: at 601 seconds 50% turns grey, at exactly 600 it
    // doesn't. Use above 100% is held at 0 left. A block counts as 0 left even where the window
    // has 90% to go, and its reason takes the place of the window title. Against a used-up window,
    // also at 0, the block wins although it stands later in the list. A block end already past
    // drops out of the text, but the block still counts.
    const QList<Case> cases{
        {"nothing stored", std::nullopt, "—", "empty", "—", 0, "#8A8FA8"},
        {"no accounts", CodexDashboardSnapshot{kNow, {}}, "—", "empty", "—", 0, "#8A8FA8"},
        {"one account", CodexDashboardSnapshot{kNow, {work()}},
         "8% left · Work · 5-hour, resets in 30 min.", "critical", "8% left", 8, "#FF5B6F"},
        {"several: the lowest wins",
         CodexDashboardSnapshot{
             kNow, {personal, named(accountWithWindows("e", {limitWindow("Weekly", 50)}), "Side")}},
         "20% left · Personal · 5-hour, resets in 30 min.", "warning", "20% left", 20, "#FFB570"},
        {"stale: older than twice the interval",
         CodexDashboardSnapshot{
             kNow - 601, {named(accountWithWindows("e", {limitWindow("Weekly", 50)}), "Side")}},
         "50% left · Side · Weekly", "stale", "50% left", 50, "#8A8FA8"},
        {"just inside twice the interval",
         CodexDashboardSnapshot{
             kNow - 600, {named(accountWithWindows("e", {limitWindow("Weekly", 50)}), "Side")}},
         "50% left · Side · Weekly", "ok", "50% left", 50, "#AEBEFF"},
        {"only errors",
         CodexDashboardSnapshot{kNow,
                                {failed("a", "Codex is not signed in."),
                                 failed("b", "The Codex app server timed out.")}},
         "—", "empty", "—", 0, "#8A8FA8"},
        {"no windows", CodexDashboardSnapshot{kNow, {noWindows}}, "—", "empty", "—", 0, "#8A8FA8"},
        {"130 % used", CodexDashboardSnapshot{kNow, {work(), overused}},
         "0% left · Heavy · 5-hour, resets in 30 min.", "critical", "0% left", 0, "#FF5B6F"},
        {"blocked with plenty left in its windows",
         CodexDashboardSnapshot{
             kNow,
             {work(), blocked(named(accountWithWindows("f", {limitWindow("Weekly", 10)}),
                                    "Team of a very long workspace name"),
                              CodexBlockReason::WorkspaceCreditsUsedUp)}},
         "0% left · Team of a very long workspace name · Workspace credits used up", "critical",
         "0% left", 0, "#FF5B6F"},
        {"blocked until a reset, named before a used-up window",
         CodexDashboardSnapshot{
             kNow, {overused, blocked(work(), CodexBlockReason::LimitReached, kIn3Days)}},
         "0% left · Work · Limit reached" + untilText(kIn3Days), "critical", "0% left", 0,
         "#FF5B6F"},
        {"blocked without windows",
         CodexDashboardSnapshot{kNow,
                                {work(), blocked(noWindows, CodexBlockReason::UsageNotAllowed)}},
         "0% left · Empty · Usage not allowed now", "critical", "0% left", 0, "#FF5B6F"},
        {"a block whose end has passed",
         CodexDashboardSnapshot{kNow,
                                {blocked(work(), CodexBlockReason::SpendLimitReached, kNow - 60)}},
         "0% left · Work · Spend limit reached", "critical", "0% left", 0, "#FF5B6F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromUtf8(format(c.dashboard, StatusFormat::Text)), c.text + "\n");
        const QJsonObject bar = waybar(c.dashboard);
        EXPECT_EQ(bar["text"].toString(), c.shortText);
        // Several cases expect 0, which is also what a missing number would read as by default.
        // The fallback of −1 makes a missing "percentage" fail.
        EXPECT_EQ(bar["percentage"].toInteger(-1), c.percentage);
        EXPECT_EQ(bar["class"].toString(), c.className);
        EXPECT_EQ(bar["alt"].toString(), c.className);
        EXPECT_EQ(QString::fromUtf8(format(c.dashboard, StatusFormat::I3blocks)),
                  c.text + "\n" + c.shortText + "\n" + c.colour + "\n");
        // Every case is one line a bar can read.
        EXPECT_EQ(format(c.dashboard, StatusFormat::Waybar).count('\n'), 1);
        EXPECT_EQ(format(c.dashboard, StatusFormat::Json).count('\n'), 1);
    }
}

TEST_F(StatusFormats, TheTooltipHasALinePerAccount)
{
    CodexAccountSnapshot personal =
        named(accountWithWindows("b", {limitWindow("5-hour", 80, kIn30Minutes)}), "Personal");
    // One credit, to get the singular "1 reset credit"; the other accounts with limits show the
    // plural "0 reset credits".
    personal.limits->resetCredits = {{"c1", "Reset", kIn3Days}};
    // An error beside limits that are still there: the tooltip must keep the windows and add the
    // message at the end of the line.
    personal.errorMessage = "The Codex app server timed out.";
    const CodexDashboardSnapshot dashboard{
        kNow,
        {work(), personal, failed("c", "Codex is not signed in."),
         blocked(named(accountWithWindows("d", {}), "Team"), CodexBlockReason::SpendLimitReached,
                 kIn30Minutes),
         blocked(named(accountWithWindows("e", {limitWindow("Weekly", 100, kIn3Days)}), "Side"),
                 CodexBlockReason::LimitReached, kIn3Days)}};
    // Parts of a line come in a fixed order: block, windows, reset credits, error. An account
    // without limits has no credit count, so "c" shows its error alone. The dashboard is fresh, so
    // no "Updated" line may follow.
    EXPECT_EQ(
        waybar(dashboard)["tooltip"].toString(),
        "Work: 5-hour 8% left (resets in 30 min.), Weekly 60% left (resets in 3 days) · 0 reset "
        "credits\n"
        "Personal: 5-hour 20% left (resets in 30 min.) · 1 reset credit · The Codex app server "
        "timed out.\n"
        "c · Codex is not signed in.\n"
        "Team: Spend limit reached" +
            untilText(kIn30Minutes) +
            " · 0 reset credits\n"
            "Side: Limit reached" +
            untilText(kIn3Days) + " · Weekly 0% left (resets in 3 days) · 0 reset credits");

    // Three hours is well past the 600 seconds, so the age is added as a last line of its own.
    const CodexDashboardSnapshot old{kNow - 3 * 3600, {work()}};
    EXPECT_TRUE(waybar(old)["tooltip"].toString().endsWith("\nUpdated 3 hr. ago"));
    EXPECT_EQ(waybar(std::nullopt)["tooltip"].toString(), "No limits stored yet");
}

TEST_F(StatusFormats, OneAccountByIdOrName)
{
    const CodexAccountSnapshot side =
        named(accountWithWindows("e", {limitWindow("Weekly", 50)}), "Side");
    const CodexDashboardSnapshot dashboard{kNow, {work(), side}};
    // Work has 8% left and would win over Side's 50%, so seeing Side proves that the filter was
    // applied before the lowest window was picked.
    EXPECT_EQ(format(dashboard, StatusFormat::Text, "e"), "50% left · Side · Weekly\n");
    // The name is "Side": names match whatever their case.
    EXPECT_EQ(format(dashboard, StatusFormat::Text, "side"), "50% left · Side · Weekly\n");
    // An unknown account gives the empty line. Falling back to the whole dashboard would show
    // another account's numbers as if they were the requested ones.
    EXPECT_EQ(format(dashboard, StatusFormat::Text, "Nobody"), "—\n");
    const QJsonObject document =
        QJsonDocument::fromJson(format(dashboard, StatusFormat::Json, "Work")).object();
    EXPECT_EQ(document["accounts"].toArray().size(), 1);
    EXPECT_EQ(document["lowest"]["accountId"].toString(), "a");
}

// Scripts read this document by key, so the test pins key names, value types and the use of null
// for what isn't known.
TEST_F(StatusFormats, TheJsonDocumentKeepsItsKeys)
{
    CodexAccountSnapshot account = work();
    account.email = "w@example.com";
    account.limits->creditBalance = "12.5";
    account.limits->resetCredits = {{"c1", "Weekly reset", kIn3Days}};
    account.usage = usageReaching(0);
    const CodexDashboardSnapshot dashboard{kNow, {account, failed("b", "Codex is not signed in.")}};
    const QJsonObject document =
        QJsonDocument::fromJson(format(dashboard, StatusFormat::Json)).object();

    EXPECT_EQ(document["updatedAt"].toString(), "2026-04-08T15:00:00Z");
    EXPECT_EQ(document["class"].toString(), "critical");
    EXPECT_EQ(document["lowest"].toObject(),
              (QJsonObject{{"accountId", "a"}, {"windowId", "5-hour"}, {"remainingPercent", 8}}));
    const QJsonArray accounts = document["accounts"].toArray();
    ASSERT_EQ(accounts.size(), 2);
    const QJsonObject first = accounts[0].toObject();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order in which they are written.
    EXPECT_EQ(first.keys(), (QStringList{"blocked", "creditBalance", "email", "error", "id", "name",
                                         "plan", "resetCredits", "usage", "windows"}));
    // A missing key would read as undefined, for which isNull is false, so the key has to be
    // present and hold null.
    EXPECT_TRUE(first["blocked"].isNull());
    EXPECT_EQ(first["email"].toString(), "w@example.com");
    EXPECT_EQ(first["plan"].toString(), "plus");
    EXPECT_TRUE(first["error"].isNull());
    EXPECT_EQ(first["creditBalance"].toString(), "12.5");
    EXPECT_EQ(first["windows"][0].toObject(), (QJsonObject{{"id", "5-hour"},
                                                           {"title", "5-hour"},
                                                           {"usedPercent", 92},
                                                           {"remainingPercent", 8},
                                                           {"durationMinutes", QJsonValue::Null},
                                                           {"resetsAt", "2026-04-08T15:30:00Z"},
                                                           {"runsOutAt", QJsonValue::Null}}));
    EXPECT_EQ(
        first["resetCredits"].toObject(),
        (QJsonObject{{"count", 1},
                     {"credits", QJsonArray{QJsonObject{{"id", "c1"},
                                                        {"title", "Weekly reset"},
                                                        {"expiresAt", "2026-04-11T15:00:00Z"}}}}}));
    // The token counts come from the same usageWeek call with the same calendar and instant, so
    // the expectation follows any change in the usage data.
    const auto week = usageWeek(*account.usage, 0, *currentCalendar(), kNow);
    EXPECT_EQ(first["usage"].toObject(),
              (QJsonObject{{"todayTokens", week->todayTokens}, {"weekTokens", week->totalTokens}}));
    // Guards the comparison above: with no tokens in the week, a document that writes zeros would
    // match too.
    EXPECT_GT(week->totalTokens, 0);

    const QJsonObject second = accounts[1].toObject();
    // A failed account has the same keys as a working one, so a reader needs no special case for
    // it.
    EXPECT_EQ(second.keys(), first.keys());
    EXPECT_EQ(second["error"].toString(), "Codex is not signed in.");
    EXPECT_TRUE(second["plan"].isNull());
    EXPECT_TRUE(second["usage"].isNull());
    EXPECT_EQ(second["windows"].toArray().size(), 0);
    EXPECT_EQ(second["resetCredits"]["count"].toInteger(-1), 0);

    EXPECT_TRUE(second["blocked"].isNull());

    // A blocked account is the lowest, at 0 %; without windows it names none.
    const CodexDashboardSnapshot withBlocks{
        kNow,
        {account, blocked(accountWithWindows("c", {}), CodexBlockReason::LimitReached, kIn3Days),
         blocked(work(), CodexBlockReason::WorkspaceUsageLimitReached)}};
    const QJsonObject blockedDocument =
        QJsonDocument::fromJson(format(withBlocks, StatusFormat::Json)).object();
    // Two accounts are blocked and both stand at 0. The one named is "c", the earlier in the list.
    EXPECT_EQ(
        blockedDocument["lowest"].toObject(),
        (QJsonObject{{"accountId", "c"}, {"windowId", QJsonValue::Null}, {"remainingPercent", 0}}));
    const QJsonArray blockedAccounts = blockedDocument["accounts"].toArray();
    EXPECT_EQ(blockedAccounts[1]["blocked"].toObject(),
              (QJsonObject{{"reason", "limitReached"}, {"until", "2026-04-11T15:00:00Z"}}));
    EXPECT_EQ(blockedAccounts[2]["blocked"].toObject(),
              (QJsonObject{{"reason", "workspaceUsageLimitReached"}, {"until", QJsonValue::Null}}));
    // Its windows keep what the server said about them.
    EXPECT_EQ(blockedAccounts[2]["windows"][0]["remainingPercent"].toInteger(), 8);

    const QJsonObject none =
        QJsonDocument::fromJson(format(std::nullopt, StatusFormat::Json)).object();
    // With nothing stored the four top-level keys are still there, and "accounts" is an empty
    // array instead of null.
    EXPECT_EQ(none, (QJsonObject{{"updatedAt", QJsonValue::Null},
                                 {"class", "empty"},
                                 {"lowest", QJsonValue::Null},
                                 {"accounts", QJsonArray()}}));
}

TEST_F(StatusFormats, FollowingWakesOnlyWhenAShownTimeOrTheStaleStateTurns)
{
    // Nothing that changes with time: no wake-up at all.
    EXPECT_FALSE(
        secondsUntilStatusChanges(makeStatusReport(std::nullopt, {}, kNow, kInterval), kNow));
    const CodexDashboardSnapshot plain{
        kNow - 100, {named(accountWithWindows("e", {limitWindow("Weekly", 50)}), "Side")}};
    // The window has no reset time, so staleness is the next change: 600 − 100 seconds of age
    // leaves 500.
    EXPECT_EQ(secondsUntilStatusChanges(makeStatusReport(plain, {}, kNow, kInterval), kNow), 500);
    // "in 30 min." turns into "in 29 min." 50 seconds later, when 29.5 minutes are left.
    const CodexDashboardSnapshot resetting{
        kNow, {accountWithWindows("a", {limitWindow("5-hour", 92, kNow + 30 * 60 + 20)})}};
    // Staleness is 600 seconds away here, so the nearer of the two changes is returned.
    EXPECT_EQ(secondsUntilStatusChanges(makeStatusReport(resetting, {}, kNow, kInterval), kNow),
              50);
    // "until 3:00 PM" goes when the block's end passes.
    const CodexDashboardSnapshot blockedAWhile{
        kNow,
        {blocked(accountWithWindows("a", {limitWindow("Weekly", 50)}),
                 CodexBlockReason::LimitReached, kNow + 40)}};
    EXPECT_EQ(secondsUntilStatusChanges(makeStatusReport(blockedAWhile, {}, kNow, kInterval), kNow),
              40);
}

} // namespace

namespace {

TEST_F(StatusFormats, OutsideTextReachesNoTerminalOrBarAsControlsOrMarkup)
{
    // Puts an escape sequence into both the window title and the account name, and adds line
    // breaks, a bell, a text direction override and markup, since names and titles come from
    // outside the program.
    CodexAccountSnapshot hostile =
        named(accountWithWindows("h", {limitWindow("5-\x1b[31mhour\r\nnext", 92, kIn30Minutes)}),
              QStringLiteral("\x1b]0;owned\x07<b>Work</b> & \u202Eco\nline"));
    hostile.errorMessage = QStringLiteral("Codex app server: bad\n<i>line</i>");
    const CodexDashboardSnapshot dashboard{kNow, {hostile}};

    const QByteArray text = format(dashboard, StatusFormat::Text);
    // The single line break is the one that ends the output; those in the name and title must be
    // gone.
    EXPECT_EQ(text.count('\n'), 1) << text.toStdString();
    EXPECT_FALSE(text.contains('\x1b') || text.contains('\x07') || text.contains('\r'));
    // U+202E takes three bytes in UTF-8, so the search is made on the decoded text.
    EXPECT_FALSE(QString::fromUtf8(text).contains(QChar(0x202E)));

    const QByteArray i3blocks = format(dashboard, StatusFormat::I3blocks);
    EXPECT_EQ(i3blocks.count('\n'), 3) << i3blocks.toStdString();
    EXPECT_FALSE(i3blocks.contains('\x1b'));

    const QString tooltip = waybar(dashboard).value("tooltip").toString();
    EXPECT_FALSE(tooltip.contains(u'<') || tooltip.contains(u'\x1b')) << tooltip.toStdString();
    // Waybar reads tooltips as markup, hence the escaped brackets and ampersand. The direction
    // override vanishes and the line break becomes a space, which turns the end of the name into
    // "co line".
    EXPECT_TRUE(tooltip.contains(QStringLiteral("&lt;b&gt;Work&lt;/b&gt; &amp; co line")))
        << tooltip.toStdString();
}

} // namespace
