// Account cards as a user reads them: which windows, what percentage in which tone, the plan, how
// fresh the limits are, and the reset-credit queue.

#include "views/AccountMenuCard.h"

#include "SampleDashboard.h"
#include "TestChildren.h"
#include "UiTestSupport.h"
#include "views/MenuLimitMetric.h"
#include "visuals/LimitTone.h"
#include "visuals/Palette.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

namespace {

// Both are in seconds, the unit of kNow, so they can be added to it directly: kNow + 2 * kDay is
// two days ahead.
constexpr double kMinute = 60;
constexpr double kDay = 86400;

// What a tool tip shows: rich text as rendered, plain text as it is.
QString shownToolTip(const QWidget* widget)
{
    // A plain tip goes back unchanged, because setHtml() would fold its line breaks into spaces. A
    // rich one is rendered first, so a test compares the words a user sees and not the tags or
    // escapes that carry them.
    if (!Qt::mightBeRichText(widget->toolTip()))
        return widget->toolTip();
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}

// Holds one card at a time in m_card. Tests that need no extras go through showCard(); the others
// build the card straight into m_card, since the extras are handed over in the constructor.
class UiAccountCard : public UiTest {
protected:
    // The reference is good until m_card is next replaced, which the next showCard() does. Read
    // all you need from one card before showing another.
    AccountMenuCard& showCard(const CodexAccountSnapshot& account)
    {
        m_card = std::make_unique<AccountMenuCard>(account, m_clock);
        // The width is fixed at 358 and the height follows the size hint, so tests that compare
        // positions start from the same width each time.
        m_card->resize(358, m_card->sizeHint().height());
        m_card->show();
        return *m_card;
    }

    std::unique_ptr<AccountMenuCard> m_card;
};

// The label shows 100 minus the used share, held between 0 and 100: 75 used reads 25%, 120 used
// reads 0% and -10 used reads 100%. The tone follows what remains, with 25 left in amber and 9
// left in coral.
TEST_F(UiAccountCard, ShowsTheRemainingShareOfAWindowInItsTone)
{
    struct Case {
        qint64 used;
        QString shown;
        QColor tone;
    };
    const QList<Case> cases{{0, "100%", Palette::periwinkle()},
                            {75, "25%", Palette::amber()},
                            {91, "9%", Palette::coral()},
                            {120, "0%", Palette::coral()},
                            {-10, "100%", Palette::periwinkle()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        AccountMenuCard& card =
            showCard(accountWithWindows("Work", {limitWindow("5-hour", c.used)}));
        EXPECT_EQ(textOf(&card, "limitPercent"), c.shown);
        EXPECT_EQ(textColorOf(&card, "limitPercent"), c.tone);
    }
}

// Five windows make two full rows and one left over, so the test covers both the pairing and the
// odd last item. Titles are expected in capitals though the windows are named in mixed case.
TEST_F(UiAccountCard, ShowsEveryWindowTwoToARowWithTheirResetTimes)
{
    AccountMenuCard& card = showCard(accountWithWindows(
        "Work", {limitWindow("5-hour", 20, kNow + 2 * 3600), limitWindow("Weekly", 50),
                 limitWindow("Monthly", 90), limitWindow("Spark 5-hour", 10),
                 limitWindow("Spark weekly", 40)}));

    const auto metrics = card.findChildren<MenuLimitMetric*>();
    ASSERT_EQ(metrics.size(), 5);
    QStringList titles;
    for (const MenuLimitMetric* metric : metrics)
        titles.append(textOf(metric, "limitTitle"));
    EXPECT_EQ(titles, QStringList({"5-HOUR", "WEEKLY", "MONTHLY", "SPARK 5-HOUR", "SPARK WEEKLY"}));
    EXPECT_EQ(textOf(metrics.at(0), "limitResets"), "RESETS in 2 hr.");
    // This window was given no reset time, so its metric must have no reset label at all, not an
    // empty one that takes up room.
    EXPECT_FALSE(metrics.at(1)->findChild<QWidget*>("limitResets"));
    // Rows of two in list order, the odd one out under the first column.
    EXPECT_EQ(metrics.at(0)->y(), metrics.at(1)->y());
    EXPECT_LT(metrics.at(0)->x(), metrics.at(1)->x());
    // QRect::bottom() is the last pixel row inside the rectangle, so a y greater than it means the
    // second row starts below the first without overlap.
    EXPECT_GT(metrics.at(2)->y(), metrics.at(0)->geometry().bottom());
    EXPECT_EQ(metrics.at(2)->y(), metrics.at(3)->y());
    EXPECT_GT(metrics.at(4)->y(), metrics.at(2)->geometry().bottom());
    EXPECT_EQ(metrics.at(4)->x(), metrics.at(0)->x());
    // The lone fifth metric keeps the width of one column; it must not stretch across the free
    // place beside it.
    EXPECT_EQ(metrics.at(4)->width(), metrics.at(0)->width());
    for (const MenuLimitMetric* metric : metrics)
        EXPECT_LE(metric->geometry().bottom(), card.height());
}

// Two limits of two windows each, a long plan name, long titles, and limits read 3 hours ago by
// a refresh that has failed since: every window shows whole, the name keeps its room, and the card
// says in words that its data is old and why.
TEST_F(UiAccountCard, ShowsTwoLimitsOfFailingHoursOldDataWholeAndSaysSo)
{
    CodexDashboardSnapshot dashboard = failingTwoLimitDashboard(kNow);
    AccountCardExtras extras;
    // The callback borrows the local dashboard by reference, so the dashboard has to outlive every
    // call the card makes to it. The staleness rule itself stays with the dashboard, and the card
    // just asks.
    extras.isStale = [&](double fetchedAt) { return dashboard.isStale(fetchedAt, kNow); };
    m_card = std::make_unique<AccountMenuCard>(dashboard.accounts.at(0), m_clock, nullptr, extras);
    // Wrapped text makes the height depend on the width, so the height is asked for at 358 and not
    // taken from the size hint.
    m_card->resize(358, m_card->heightForWidth(358));
    m_card->show();
    settle();

    const auto metrics = m_card->findChildren<MenuLimitMetric*>();
    ASSERT_EQ(metrics.size(), 4);
    QStringList percents;
    for (const MenuLimitMetric* metric : metrics)
        percents.append(textOf(metric, "limitPercent"));
    // The values are in list order. The last, 29%, is the smallest share left, which makes it the
    // binding window looked at next.
    EXPECT_EQ(percents, QStringList({"62%", "88%", "55%", "29%"}));
    // The binding window's title shows whole, wrapped beside its percentage.
    auto* binding = child<QLabel>(metrics.at(3), "limitTitle");
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->text(), "GPT-5.3-CODEX-SPARK \u00B7 WEEKLY");
    // Two checks work together: the label is at least as tall as its text needs at its current
    // width, so no line is cut off, and it is taller than one line, so the title did wrap.
    EXPECT_GE(binding->height(), binding->heightForWidth(binding->width()));
    EXPECT_GT(binding->height(), binding->fontMetrics().height()) << "the title does not wrap";
    // The label's own coordinates start at its top left corner, so its right edge is mapped into
    // the card before it is compared with the card's width.
    EXPECT_LE(binding->mapTo(m_card.get(), binding->rect().bottomRight()).x(), m_card->width());

    // The plan gives way to the name.
    auto* name = child<QLabel>(m_card.get(), "accountTitle");
    auto* plan = child<QLabel>(m_card.get(), "planBadge");
    ASSERT_TRUE(name && plan);
    EXPECT_EQ(plan->text(), "ENTERPRISE BUSINESS PREMIUM ANNUAL");
    // The name must get at least the width its text needs in its own font, while the plan is held
    // to half the card, 179 of 358 pixels. If room runs short, the plan is what shrinks.
    EXPECT_GE(name->width(), QFontMetrics(name->font()).horizontalAdvance("Ada Lovelace"));
    EXPECT_LE(plan->width(), m_card->width() / 2);
    // The accessible name keeps the plan's own capitalisation. The badge's capitals are for the
    // eye, and a screen reader may spell out words written that way.
    EXPECT_EQ(plan->accessibleName(), "Plan: Enterprise Business Premium Annual");

    auto* failed = child<QLabel>(m_card.get(), "refreshFailed");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), "Refresh failed: Codex did not respond within 10 seconds.");
    EXPECT_TRUE(failed->isVisible());
    // Focus policies are bit flags, and StrongFocus includes TabFocus, so the test masks the bit
    // instead of comparing the whole value. The message must be reachable with the Tab key.
    EXPECT_EQ(failed->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(textOf(m_card.get(), "syncedAgo"), "STALE \u00B7 SYNCED 3 hr. ago");
    EXPECT_EQ(textColorOf(m_card.get(), "syncedAgo"), Palette::amber());
    EXPECT_EQ(textOf(m_card.get(), "resetCreditCount"), "1 RESET CREDIT");
    failed->setFocus();
    EXPECT_TRUE(looksDrawn(renderToPng(m_card.get(), "card-two-limits-failing")));
}
TEST_F(UiAccountCard, ShowsThePlanInCapitalsOnlyWhenThereIsOne)
{
    // An empty plan and a missing plan must look alike: neither puts text in a badge.
    const QList<std::pair<std::optional<QString>, QString>> cases{
        {"plus", "PLUS"}, {"", ""}, {std::nullopt, ""}};
    for (const auto& [plan, badge] : cases) {
        SCOPED_TRACE(plan.value_or("(none)").toStdString());
        AccountMenuCard& card =
            showCard(accountWithWindows("Work", {limitWindow("5-hour", 20)}, plan));
        EXPECT_EQ(textOf(&card, "planBadge"), badge);
        // As tall as its text, not as the name and e-mail beside it.
        if (const QWidget* chip = card.findChild<QWidget*>("planBadge")) {
            // A layout that stretched the chip to the height of the row would make it taller than
            // its size hint. The check sits in a condition because the cases without a plan need
            // not have a badge.
            EXPECT_EQ(chip->height(), chip->sizeHint().height());
        }
    }
}

// The name is trimmed first, so "  Work " becomes "Work". A blank name gives way to the e-mail,
// whose own line is then left out because it would repeat the title. With neither, the title is
// "Codex Account".
TEST_F(UiAccountCard, TitlesTheAccountAndAddsTheEmailOnlyWhenItDiffers)
{
    struct Case {
        QString name;
        std::optional<QString> email;
        QString title;
        QString emailLine;
    };
    const QList<Case> cases{{"  Work ", "a@example.com", "Work", "a@example.com"},
                            {"   ", "a@example.com", "a@example.com", ""},
                            {"", std::nullopt, "Codex Account", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        CodexAccountSnapshot account = accountWithWindows("id", {limitWindow("5-hour", 20)});
        account.name = c.name;
        account.email = c.email;
        AccountMenuCard& card = showCard(account);
        EXPECT_EQ(textOf(&card, "accountTitle"), c.title);
        EXPECT_EQ(textOf(&card, "accountEmail"), c.emailLine);
    }
}

// With a 30 minute interval the limit is 60 minutes, so an age of 59 is fresh and 61 is stale.
// With no interval set, the change falls between 9 and 11 minutes.
TEST_F(UiAccountCard, MarksLimitsOlderThanTwiceTheRefreshIntervalStale)
{
    struct Case {
        std::optional<qint64> intervalMinutes;
        double age;
        QString shown;
        QColor colour;
    };
    const QList<Case> cases{
        {std::nullopt, 9 * kMinute, "SYNCED 9 min. ago", Palette::textSecondary()},
        {std::nullopt, 11 * kMinute, "STALE \u00B7 SYNCED 11 min. ago", Palette::amber()},
        {30, 59 * kMinute, "SYNCED 59 min. ago", Palette::textSecondary()},
        {30, 61 * kMinute, "STALE \u00B7 SYNCED 1 hr. ago", Palette::amber()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        CodexDashboardSnapshot dashboard;
        dashboard.refreshIntervalMinutes = c.intervalMinutes;
        AccountCardExtras extras;
        extras.isStale = [&](double fetchedAt) { return dashboard.isStale(fetchedAt, kNow); };
        // The age is turned into a read time by taking it off kNow. The card is neither sized nor
        // shown here, as the label's text and colour are all that is checked.
        m_card = std::make_unique<AccountMenuCard>(
            accountWithWindows("Work", {limitWindow("5-hour", 20)}, "plus", kNow - c.age), m_clock,
            nullptr, extras);
        EXPECT_EQ(textOf(m_card.get(), "syncedAgo"), c.shown);
        EXPECT_EQ(textColorOf(m_card.get(), "syncedAgo"), c.colour);
    }
}

// Rows keep the order of the list and are not sorted by date, so rows 0 to 3 are the credits
// appended as soon, later, past and never. Two days ahead is amber and four days is not; a date
// already past is amber too.
TEST_F(UiAccountCard, NumbersTheCreditsAndMarksTheOnesExpiringWithinThreeDays)
{
    CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 20)});
    QList<CodexResetCredit>& credits = account.limits->resetCredits;
    credits.append({"soon", "Full reset", kNow + 2 * kDay});
    credits.append({"later", "Full reset", kNow + 4 * kDay});
    credits.append({"past", "Full reset", kNow - kDay});
    credits.append({"never", "Full reset", std::nullopt});
    // Fills the list from four credits to eleven, so the numbering runs past 09 and shows that the
    // leading zero is dropped at 10. The added dates are ten days ahead, well outside the amber
    // range.
    for (int i = credits.size(); i < 11; ++i)
        credits.append({QString("more-%1").arg(i), "Full reset", kNow + 10 * kDay});
    AccountMenuCard& card = showCard(account);

    EXPECT_EQ(textOf(&card, "resetCreditCount"), "11 RESET CREDITS");
    const auto rows = card.findChildren<QWidget*>("creditRow");
    ASSERT_EQ(rows.size(), 11);
    QStringList numbers;
    for (const QWidget* row : rows)
        numbers.append(textOf(row, "creditNumber"));
    EXPECT_EQ(numbers,
              QStringList({"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11"}));

    EXPECT_EQ(textOf(rows.at(0), "creditDate"), "Apr 10, 2026");
    EXPECT_EQ(textOf(rows.at(0), "creditRelative"), "in 2 days");
    EXPECT_EQ(textColorOf(rows.at(0), "creditRelative"), Palette::amber());
    EXPECT_EQ(textColorOf(rows.at(1), "creditRelative"), Palette::textSecondary());
    EXPECT_EQ(textColorOf(rows.at(2), "creditRelative"), Palette::amber());
    // Compares just up to the minutes, because the space before PM can be an ordinary one or a
    // narrow no-break one, depending on the locale data.
    EXPECT_TRUE(rows.at(0)->toolTip().startsWith("Expires Friday, April 10, 2026 at 3:00"))
        << rows.at(0)->toolTip().toStdString();
    EXPECT_EQ(textOf(rows.at(3), "creditNoExpiry"), "NO EXPIRY");
    EXPECT_EQ(rows.at(3)->toolTip(), "No expiration date");
}

// With no credits the count stays and the list widget is not created. A single credit also
// switches the wording from "CREDITS" to "CREDIT".
TEST_F(UiAccountCard, CountsCreditsWithoutAQueueWhenThereAreNone)
{
    CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 20)});
    EXPECT_EQ(textOf(&showCard(account), "resetCreditCount"), "0 RESET CREDITS");
    EXPECT_FALSE(m_card->findChild<QWidget*>("resetCreditList"));

    account.limits->resetCredits.append({"only", "Full reset", std::nullopt});
    EXPECT_EQ(textOf(&showCard(account), "resetCreditCount"), "1 RESET CREDIT");
}

// The heading shows the larger of the reported count and the number of listed credits: 2 and 0
// give 2, 3 and 1 give 3, 0 and 1 give 1. The note about unknown expiry appears when the count
// exceeds the list, and rows are made for listed credits alone.
TEST_F(UiAccountCard, CountsCreditsTheServerReportedAndSaysTheirExpiryIsUnknown)
{
    CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 20)});
    account.limits->resetCreditCount = 2;
    AccountMenuCard& countOnly = showCard(account);
    EXPECT_EQ(textOf(&countOnly, "resetCreditCount"), "2 RESET CREDITS");
    EXPECT_TRUE(countOnly.findChildren<QWidget*>("creditRow").isEmpty());
    EXPECT_EQ(textOf(&countOnly, "creditsUnlisted"), "Expiry dates unavailable");

    account.limits->resetCreditCount = 3;
    account.limits->resetCredits.append({"known", "Full reset", kNow + 4 * kDay});
    AccountMenuCard& partly = showCard(account);
    EXPECT_EQ(textOf(&partly, "resetCreditCount"), "3 RESET CREDITS");
    EXPECT_EQ(partly.findChildren<QWidget*>("creditRow").size(), 1);
    EXPECT_EQ(textOf(&partly, "creditsUnlisted"), "Expiry dates unavailable");

    // A count below the listed credits never hides one.
    account.limits->resetCreditCount = 0;
    AccountMenuCard& listed = showCard(account);
    EXPECT_EQ(textOf(&listed, "resetCreditCount"), "1 RESET CREDIT");
    EXPECT_FALSE(listed.findChild<QWidget*>("creditsUnlisted"));
}

// kNow is 3:00 PM on a Wednesday, so 40 minutes later reads 3:40 PM, while ten hours later falls
// on the next day and gains its weekday, Thu 1:00 AM. That second time is past the window's reset
// in four hours and is still shown, so the card leaves that judgement to the callback.
TEST_F(UiAccountCard, SaysInAmberWhenAWindowRunsOutAtThisPace)
{
    const CodexAccountSnapshot account = accountWithWindows(
        "Work", {limitWindow("5-hour", 60, kNow + 4 * 3600), limitWindow("Weekly", 10)});
    const QList<std::pair<double, QString>> cases{
        {kNow + 40 * kMinute, "Runs out at 3:40 PM at this pace"},
        {kNow + 10 * 3600, "Runs out at Thu 1:00 AM at this pace"}};
    for (const auto& [runsOut, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        AccountCardExtras extras;
        // The time is captured by value, so the callback does not depend on the loop variable.
        // Returning nullopt for the weekly window is what keeps the line off the second metric.
        extras.runsOutAt = [runsOut](const CodexLimitWindow& window) -> std::optional<double> {
            return window.title == "5-hour" ? std::optional(runsOut) : std::nullopt;
        };
        m_card = std::make_unique<AccountMenuCard>(account, m_clock, nullptr, extras);
        const auto metrics = m_card->findChildren<MenuLimitMetric*>();
        ASSERT_EQ(metrics.size(), 2);
        // Newer locale data puts a narrow no-break space, U+202F, before AM and PM. Turning it
        // into a plain space lets one expected text match either form.
        EXPECT_EQ(textOf(metrics.at(0), "limitRunsOut").replace(QChar(0x202F), ' '), text);
        EXPECT_EQ(textColorOf(metrics.at(0), "limitRunsOut"), Palette::amber());
        EXPECT_FALSE(metrics.at(1)->findChild<QWidget*>("limitRunsOut"));
        m_card->resize(358, m_card->sizeHint().height());
        EXPECT_TRUE(looksDrawn(renderToPng(m_card.get(), "card-runs-out")));
    }
}

// Follows the whole exchange: no button without a credit, a question on the first click, nothing
// used on cancel, and exactly one call to the callback on confirm. Later cards then show how the
// outcome of a use is displayed.
TEST_F(UiAccountCard, UsesAResetCreditOnlyAfterConfirmation)
{
    CodexAccountSnapshot account = accountWithWindows("Work", {limitWindow("5-hour", 20)});
    int used = 0;
    AccountCardExtras extras;
    extras.useResetCredit = [&used] { ++used; };
    m_card = std::make_unique<AccountMenuCard>(account, m_clock, nullptr, extras);
    EXPECT_FALSE(m_card->findChild<QWidget*>("useResetCreditButton")) << "offered without a credit";

    // A reported count is enough to offer the button; no credit has to be listed. The card is
    // built anew because the earlier one was made from the account as it was before this change.
    account.limits->resetCreditCount = 1;
    m_card = std::make_unique<AccountMenuCard>(account, m_clock, nullptr, extras);
    m_card->show();
    auto* use = m_card->findChild<QPushButton*>("useResetCreditButton");
    ASSERT_TRUE(use);
    EXPECT_EQ(use->text(), "Use Reset Credit…");
    use->click();
    EXPECT_EQ(textOf(m_card.get(), "resetCreditQuestion"),
              "Use one reset credit for Work? Its eligible limit windows reset now. This cannot "
              "be undone.");
    auto* question = child<QWidget>(m_card.get(), "resetCreditQuestion");
    auto* cancel = child<QPushButton>(m_card.get(), "cancelResetCreditButton");
    ASSERT_TRUE(question && cancel);
    EXPECT_TRUE(question->isVisible());
    cancel->click();
    EXPECT_EQ(used, 0);
    // Cancelling must bring the button back, or the user could not ask again without a new card.
    EXPECT_TRUE(use->isVisible());

    use->click();
    m_card->resize(358, m_card->sizeHint().height());
    EXPECT_TRUE(looksDrawn(renderToPng(m_card.get(), "card-reset-credit-question")));
    auto* confirm = child<QPushButton>(m_card.get(), "confirmResetCreditButton");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), "Use Reset Credit");
    confirm->click();
    EXPECT_EQ(used, 1);
    // After confirming, the button is disabled, so a second click cannot spend another credit from
    // the same card.
    EXPECT_FALSE(use->isEnabled());

    extras.resetCreditUse = {false, "Codex did not respond within 10 seconds.", true};
    m_card = std::make_unique<AccountMenuCard>(account, m_clock, nullptr, extras);
    EXPECT_EQ(textOf(m_card.get(), "resetCreditMessage"),
              "Codex did not respond within 10 seconds.");
    EXPECT_EQ(textColorOf(m_card.get(), "resetCreditMessage"), Palette::amber());
    // The old pointer went away with the previous card, so the button has to be looked up again
    // each time m_card is replaced. After this failed use it is enabled, so the user can try
    // again.
    use = child<QPushButton>(m_card.get(), "useResetCreditButton");
    ASSERT_TRUE(use);
    EXPECT_TRUE(use->isEnabled());
    extras.resetCreditUse = {true, std::nullopt, false};
    m_card = std::make_unique<AccountMenuCard>(account, m_clock, nullptr, extras);
    use = child<QPushButton>(m_card.get(), "useResetCreditButton");
    ASSERT_TRUE(use);
    EXPECT_FALSE(use->isEnabled());
}

// Covers three states: never read and failing, read but without windows, and failing with older
// limits kept. The first two both say "No limit data", but the second has no warning, since
// nothing went wrong. In the third the old window stays beside the message.
TEST_F(UiAccountCard, ExplainsMissingLimitsAndWarnsAboutAFailedRefresh)
{
    CodexAccountSnapshot neverRead{"id",         "Work",       std::nullopt,
                                   std::nullopt, std::nullopt, "Codex is not signed in."};
    AccountMenuCard& failed = showCard(neverRead);
    EXPECT_EQ(textOf(&failed, "refreshFailed"), "Refresh failed: Codex is not signed in.");
    EXPECT_EQ(textOf(&failed, "symbolLabelText"), "No limit data");
    EXPECT_FALSE(failed.findChild<MenuLimitMetric*>());

    AccountMenuCard& noWindows = showCard(accountWithWindows("Work", {}));
    EXPECT_EQ(textOf(&noWindows, "symbolLabelText"), "No limit data");
    EXPECT_FALSE(noWindows.findChild<QWidget*>("accountWarning"));
    EXPECT_FALSE(noWindows.findChild<QWidget*>("refreshFailed"));

    CodexAccountSnapshot stale = accountWithWindows("Work", {limitWindow("5-hour", 20)});
    stale.errorMessage = "The Codex app server timed out.";
    AccountMenuCard& kept = showCard(stale);
    EXPECT_EQ(kept.findChildren<MenuLimitMetric*>().size(), 1);
    EXPECT_EQ(textOf(&kept, "refreshFailed"), "Refresh failed: The Codex app server timed out.");
    auto* keptWarning = child<QWidget>(&kept, "accountWarning");
    ASSERT_TRUE(keptWarning);
    EXPECT_EQ(shownToolTip(keptWarning), "The Codex app server timed out.");

    // The longest error a server may send takes a few lines, ending in an ellipsis; the warning's
    // tool tip keeps it whole.
    stale.errorMessage = QString(32 * 1024, QLatin1Char('w'));
    const QStringList lines = textOf(&showCard(stale), "refreshFailed").split('\n');
    EXPECT_LE(lines.size(), 4);
    EXPECT_TRUE(lines.constLast().endsWith(QChar(0x2026)));
}

// The reason comes first and the time is added when it lies ahead: 90 minutes after 3:00 PM gives
// "until 4:30 PM", and three days gives "until Sat 3:00 PM". With no time, or one a minute past,
// the reason stands alone.
TEST_F(UiAccountCard, SaysWhyAndUntilWhenTheServerBlocksTheAccount)
{
    CodexAccountSnapshot account =
        accountWithWindows("Work", {limitWindow("5-hour", 100, kNow + 90 * kMinute),
                                    limitWindow("Weekly", 40, kNow + 3 * kDay)});
    // A window that is 100% used does not make the account blocked. The notice depends on the
    // separate blocked value, which is not set yet.
    EXPECT_FALSE(showCard(account).findChild<QWidget*>("accountBlocked"));

    struct Case {
        CodexAccountBlock block;
        QString shown;
    };
    const QList<Case> cases{
        {{CodexBlockReason::LimitReached, kNow + 90 * kMinute}, "Limit reached until 4:30 PM"},
        {{CodexBlockReason::SpendLimitReached, kNow + 3 * kDay},
         "Spend limit reached until Sat 3:00 PM"},
        {{CodexBlockReason::WorkspaceCreditsUsedUp, std::nullopt}, "Workspace credits used up"},
        {{CodexBlockReason::WorkspaceUsageLimitReached, kNow - kMinute},
         "Workspace usage limit reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        account.limits->blocked = c.block;
        AccountMenuCard& card = showCard(account);
        auto* blocked = child<QWidget>(&card, "accountBlocked");
        ASSERT_TRUE(blocked);
        EXPECT_EQ(textOf(blocked, "symbolLabelText").replace(QChar(0x202F), u' '), c.shown);
        EXPECT_EQ(textColorOf(blocked, "symbolLabelText"), Palette::coral());
        // The windows still show what the server says of each.
        EXPECT_EQ(card.findChildren<MenuLimitMetric*>().size(), 2);
    }
    // A long name, a long e-mail, a plan and a block notice together crowd the card, so the
    // picture shows how they share its width.
    account.name = "Ada Lovelace at the Analytical Engine Company";
    account.email = "ada.lovelace@analytical-engine.example.com";
    account.limits->plan = "team";
    account.limits->blocked =
        CodexAccountBlock{CodexBlockReason::WorkspaceUsageLimitReached, kNow + 90 * kMinute};
    showCard(account);
    EXPECT_TRUE(looksDrawn(renderToPng(m_card.get(), "card-blocked")));

    // Blocked before any window was read: the reason, then the missing limits.
    CodexAccountSnapshot bare = accountWithWindows("Work", {});
    // An account can be blocked with no windows at all, and then the notice must not replace the
    // message about missing limits: both are expected.
    bare.limits->blocked = CodexAccountBlock{CodexBlockReason::UsageNotAllowed, std::nullopt};
    AccountMenuCard& card = showCard(bare);
    EXPECT_EQ(textOf(child<QWidget>(&card, "accountBlocked"), "symbolLabelText"),
              "Usage not allowed now");
    EXPECT_TRUE(card.findChild<QWidget*>("limitsUnavailable"));
}

// Names, plans, titles and errors come from elsewhere and may hold markup, control characters or
// direction marks. Markup must appear as written, while characters that could reorder or break a
// line are removed or turned into spaces.
TEST_F(UiAccountCard, ShowsTextFromOutsideLiterally)
{
    const QString html = "<h1 style='font-size:120px;color:red'>PWNED</h1><img src='x.png'>"
                         "<a href='file:///etc/passwd'>click</a>";
    CodexAccountSnapshot account = accountWithWindows(
        "Work", {limitWindow(QString::fromUtf8("\u202eLIVE\u202c"), 20)}, "<b>pro</b>\nplus");
    account.name = QString::fromUtf8("Wor\u2066k\u2069\x1b[31m\a");
    account.email = "<h1>a@example.com</h1>";
    account.errorMessage = html + "\nsecond line";
    AccountMenuCard& card = showCard(account);

    // The two direction marks around the k vanish, while the escape and bell characters each
    // become a space, giving "Work [31m " with a space at its end. The trimming of names therefore
    // does not run after this replacement.
    EXPECT_EQ(textOf(&card, "accountTitle"), "Work [31m ");
    // The line break becomes a space to keep the badge on one line, and the capitals apply to the
    // tags as well, since they are ordinary text here.
    EXPECT_EQ(textOf(&card, "planBadge"), "<B>PRO</B> PLUS");
    EXPECT_EQ(textOf(&card, "limitTitle"), "LIVE");
    auto* email = card.findChild<QLabel*>("accountEmail");
    ASSERT_TRUE(email);
    EXPECT_EQ(email->text(), "<h1>a@example.com</h1>");
    // QLabel's default format guesses whether a text is rich, and this e-mail would pass as a
    // heading. Plain text has to be set explicitly.
    EXPECT_EQ(email->textFormat(), Qt::PlainText);
    // Sized for one line of its own font, not for a heading it never shows.
    EXPECT_LE(email->sizeHint().height(), QFontMetrics(email->font()).height() + 2);
    auto* warning = child<QWidget>(&card, "accountWarning");
    ASSERT_TRUE(warning);
    // The tip is rendered before comparing, so the tags come through just if the card escaped
    // them. The line break must survive as well.
    EXPECT_EQ(shownToolTip(warning), html + "\nsecond line");
    auto* failed = child<QLabel>(&card, "refreshFailed");
    ASSERT_TRUE(failed);
    // Wrapped to the card's width, markup and all shown as written.
    EXPECT_TRUE(failed->text().startsWith("Refresh failed: " + html.left(20)))
        << failed->text().toStdString();
    EXPECT_EQ(failed->textFormat(), Qt::PlainText);
}

} // namespace
