/*
 * Checks what the widget view shows in its three families: the layout it picks, its texts and
 * their order, and whether they fit. The fixture builds a view from an entry at a fixed time and
 * keeps it; its helpers search and measure that view, so a render has to come before them. A
 * further render destroys the view before it, and pointers found in the old one die with it. Two
 * parameterised suites build on the same fixture, one for the choice of layout and one for
 * accounts whose reads have failed.
 */
#include "TestChildren.h"
#include "WidgetTestSupport.h"
#include "host/VisibleTexts.h"
#include "shared/UserCalendar.h"
#include "visuals/FittingLabel.h"
#include "widget/LimitRing.h"
#include "widget/MeterlyWidgetView.h"
#include "widget/PreviewDashboard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Replaces the account's limits as a whole, with 30 and 60 percent used, so changes to the limits
// have to come after this call.
CodexAccountSnapshot withCredits(CodexAccountSnapshot account, int credits)
{
    account.limits = limitsWith({30, 60}, credits);
    return account;
}

class WidgetViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        // The expected texts are English and the weeks start on Sunday, so the machine's own
        // locale must not show through.
        icu::Locale::setDefault(icu::Locale::getUS(), status);
    }

    // The view as the host lays it out for a family; texts in reading order.
    QStringList textsOf(WidgetFamily family, std::optional<CodexDashboardSnapshot> dashboard,
                        qint64 weekOffset = 0)
    {
        render(family, std::move(dashboard), weekOffset);
        return visibleTexts(m_view.get());
    }

    // Leaves the view shown but does not run the event loop. Tests that measure call
    // processEvents() first, so that pending layout work is done.
    QWidget* render(WidgetFamily family, std::optional<CodexDashboardSnapshot> dashboard,
                    qint64 weekOffset = 0)
    {
        // In the order of the enum's values, since int(family) is the index.
        const QSize sizes[] = {{170, 170}, {364, 170}, {364, 382}};
        m_view = std::make_unique<MeterlyWidgetView>(
            family, LimitEntry(kFixedNow, std::move(dashboard), weekOffset), std::nullopt, m_clock);
        m_view->resize(sizes[int(family)]);
        m_view->setContentsMargins(16, 16, 16, 16);
        m_view->show();
        return m_view.get();
    }

    // Every text lies inside the view, a one-line text is whole at its smallest allowed scale
    // and a wrapped one has the height its lines need.
    void expectTextsFit() const
    {
        for (const QLabel* label : m_view->findChildren<QLabel*>()) {
            // Hidden and empty labels show nothing that could be cut off.
            if (!label->isVisibleTo(m_view.get()) || label->text().isEmpty())
                continue;
            SCOPED_TRACE(label->text().toStdString());
            const QRect box(label->mapTo(m_view.get(), QPoint()), label->size());
            EXPECT_TRUE(m_view->rect().contains(box))
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            // A wrapped text adapts to any width, so its height is what can fall short.
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                continue;
            }
            // An e-mail address is as long as it is; it may elide.
            if (label->objectName() == QStringLiteral("accountEmail"))
                continue;
            // A FittingLabel may shrink to its minimum scale, so that share of the full text width
            // has to fit. At a minimum of 0.8, say, a text 100 pixels wide needs a label of 80.
            // Other labels must fit at full size; half a pixel allows for rounding.
            const auto* fitting = qobject_cast<const FittingLabel*>(label);
            const qreal scale = fitting ? fitting->minimumScale() : 1;
            EXPECT_LE(scale * QFontMetricsF(label->font()).horizontalAdvance(label->text()),
                      label->contentsRect().width() + 0.5);
        }
    }

    // Every visible widget lies inside the view and every text inside its margins: nothing is
    // drawn past the widget's edge. Glows may fade out past it.
    void expectNothingOutside() const
    {
        for (const QWidget* widget : m_view->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(m_view.get()) ||
                widget->objectName() == QStringLiteral("shadowLayer"))
                continue;
            const auto* label = qobject_cast<const QLabel*>(widget);
            SCOPED_TRACE((label ? label->text() : widget->objectName()).toStdString());
            const QRect box(widget->mapTo(m_view.get(), QPoint()), widget->size());
            // Labels are held to the area inside the 16-pixel margins, 138 by 138 in the small
            // family, while other widgets may reach the view's edge.
            const QRect room = label ? m_view->contentsRect() : m_view->rect();
            EXPECT_TRUE(room.contains(box))
                << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
        }
    }

    // The visible texts of the labels named so, sorted; each one checked to show whole.
    QStringList wholeTextsNamed(const char* name) const
    {
        QStringList texts;
        for (const QLabel* label : m_view->findChildren<QLabel*>(QString::fromLatin1(name))) {
            if (!label->isVisibleTo(m_view.get()))
                continue;
            texts.append(label->text());
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                continue;
            }
            const auto* fitting = qobject_cast<const FittingLabel*>(label);
            const qreal scale = fitting ? fitting->minimumScale() : 1;
            EXPECT_LE(scale * QFontMetricsF(label->font()).horizontalAdvance(label->text()),
                      label->contentsRect().width() + 0.5)
                << label->text().toStdString();
        }
        // Sorted as text, so expectations do not depend on the order in which the view creates its
        // labels.
        texts.sort();
        return texts;
    }

    // Gives the first match in the object tree or null. Where several rows use one name, the
    // others need findChildren.
    template <class T> T* find(const char* name) const
    {
        return m_view->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared before the view, so it is destroyed after the view that was built with it.
    FixedClock m_clock{kFixedNow};
    std::unique_ptr<MeterlyWidgetView> m_view;
};

// One dashboard in one family, with the layout it must lead to. The accounts are joined by commas,
// so an empty text means that no account name is shown.
struct LayoutCase {
    const char* name;
    WidgetFamily family;
    std::optional<CodexDashboardSnapshot> dashboard;
    const char* layout;   // object name of the chosen view
    const char* accounts; // the account names it shows, in order
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

// WidgetViews is a plain fixture, so the parameter comes in through the second base.
class WidgetLayoutChoice : public WidgetViews, public ::testing::WithParamInterface<LayoutCase> {};

// Idle has no limits, Low has 20 percent left and High 90, which makes High the healthiest.
const CodexAccountSnapshot kNoLimits = accountNamed(QStringLiteral("Idle"));
const CodexAccountSnapshot kLow = accountNamed(QStringLiteral("Low"), limitsWith({80}));
const CodexAccountSnapshot kHigh = accountNamed(QStringLiteral("High"), limitsWith({10}));

} // namespace

TEST_P(WidgetLayoutChoice, ByFamilyAndAccountsWithLimits)
{
    const LayoutCase& c = GetParam();
    render(c.family, c.dashboard);
    ASSERT_TRUE(find<QWidget>(c.layout)) << c.layout;
    QStringList names;
    // Collects the name labels in tree order, so the test covers the order of the rows as well as
    // the choice of accounts.
    for (const QLabel* label : m_view->findChildren<QLabel*>(QStringLiteral("accountName")))
        names.append(label->text());
    EXPECT_EQ(names.join(QLatin1Char(',')), QString::fromUtf8(c.accounts));
}

// Medium leaves out accounts without limits as long as another has some: Idle and Low give the
// single view of Low. With no limits at all it falls back to the first account. Large keeps such
// accounts but moves them last. Low stays ahead of High there, as given; the healthiest come first
// only in the test with five accounts below.
INSTANTIATE_TEST_SUITE_P(
    Widget, WidgetLayoutChoice,
    ::testing::Values(
        LayoutCase{"NoDashboardWaits", WidgetFamily::Large, std::nullopt, "emptyLimitView", ""},
        LayoutCase{"NoAccountsWait", WidgetFamily::Small, CodexDashboardSnapshot{kFixedNow, {}},
                   "emptyLimitView", ""},
        LayoutCase{"SmallShowsTheHealthiest", WidgetFamily::Small,
                   CodexDashboardSnapshot{kFixedNow, {kLow, kHigh}}, "smallAccountView", "High"},
        LayoutCase{"MediumWithOneLimitedAccount", WidgetFamily::Medium,
                   CodexDashboardSnapshot{kFixedNow, {kNoLimits, kLow}}, "singleAccountMediumView",
                   "Low"},
        LayoutCase{"MediumWithoutLimits", WidgetFamily::Medium,
                   CodexDashboardSnapshot{kFixedNow, {kNoLimits, accountNamed("Other")}},
                   "singleAccountMediumView", "Idle"},
        LayoutCase{"MediumWithTwoLimitedAccounts", WidgetFamily::Medium,
                   CodexDashboardSnapshot{kFixedNow, {kLow, kNoLimits, kHigh}},
                   "multiAccountMediumView", "Low,High"},
        LayoutCase{"LargeRowsWithoutLimitsLast", WidgetFamily::Large,
                   CodexDashboardSnapshot{kFixedNow, {kNoLimits, kLow, kHigh}},
                   "multiAccountLargeView", "Low,High,Idle"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetViews, LargeHeaderRowsAndCreditsFollowTheAccountCount)
{
    QList<CodexAccountSnapshot> five;
    for (int i = 0; i < 5; ++i) {
        five.append(withCredits(accountNamed(QStringLiteral("A%1").arg(i)), 2));
        // Every account gets a reset time, so its absence from the texts below is the layout's
        // doing and not a lack of data.
        five.last().limits->windows[0].resetsAt = kFixedNow + 3600;
    }
    // Just the 5-hour window differs: A3 has 100 percent left there and the others 70, while all
    // have 40 in the weekly one. That is enough to put it first.
    five[3].limits->windows[0].usedPercent = 0; // the healthiest goes first
    QStringList texts = textsOf(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, five});
    EXPECT_TRUE(texts.contains(QStringLiteral("TOP 3 / 5")));
    EXPECT_EQ(m_view->findChildren<QWidget*>(QStringLiteral("limitOnlyAccountRow")).size(), 3);
    // One for each of the three rows, in the short form; with two accounts the same count reads "2
    // CREDITS".
    EXPECT_EQ(texts.count(QStringLiteral("2 CR")), 3);
    const QLabel* firstName = child<QLabel>(m_view.get(), QStringLiteral("accountName"));
    ASSERT_TRUE(firstName);
    EXPECT_EQ(firstName->text(), QStringLiteral("A3"));
    // Dense rows leave the reset times out.
    EXPECT_FALSE(texts.join(QLatin1Char('\n')).contains(QStringLiteral("RESET")));

    // Two accounts leave room for the full rows: the reset time and the long credit text come
    // back, and the header counts accounts instead of "TOP 3 / 5".
    CodexAccountSnapshot first = withCredits(accountNamed(QStringLiteral("One")), 2);
    first.limits->windows[0].resetsAt = kFixedNow + 7200;
    texts =
        textsOf(WidgetFamily::Large,
                CodexDashboardSnapshot{kFixedNow, {first, accountNamed(QStringLiteral("Two"))}});
    EXPECT_TRUE(texts.contains(QStringLiteral("2 CONNECTED")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2 CREDITS")));
    EXPECT_TRUE(texts.contains(QStringLiteral("RESET in 2 hr.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("No limit data")));
    // Nobody has usage: no token panel.
    EXPECT_FALSE(find<QWidget>("tokenActivityPanel"));
}

TEST_F(WidgetViews, TokenPanelPagesThroughTheIntents)
{
    // The usage reaches three weeks back, so the offsets run from 0 to −3. At 0 there is no next
    // week and at −3 no previous one, and the button for it is disabled.
    CodexDashboardSnapshot dashboard{
        kFixedNow, {accountNamed(QStringLiteral("Used"), limitsWith({10}), usageReaching(3))}};

    render(WidgetFamily::Large, dashboard, 0);
    ASSERT_TRUE(find<QWidget>("tokenActivityPanel"));
    auto* previous = find<QAbstractButton>("previousWeekButton");
    auto* next = find<QAbstractButton>("nextWeekButton");
    ASSERT_TRUE(previous && next);
    // The view only marks its buttons with an intent's name, the same names that the host takes
    // after --intent; nothing is run here.
    EXPECT_EQ(previous->property(kWidgetIntentProperty).toString(), QStringLiteral("previous"));
    EXPECT_EQ(next->property(kWidgetIntentProperty).toString(), QStringLiteral("next"));
    EXPECT_EQ(previous->accessibleName(), QStringLiteral("Previous usage week"));
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    render(WidgetFamily::Large, dashboard, -3);
    // The second render destroyed the first view, so both pointers must be fetched again before
    // use.
    previous = child<QAbstractButton>(m_view.get(), QStringLiteral("previousWeekButton"));
    next = child<QAbstractButton>(m_view.get(), QStringLiteral("nextWeekButton"));
    ASSERT_TRUE(previous && next);
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
}

TEST_F(WidgetViews, DenseTokenPanelSummarisesEachWeekInline)
{
    CodexUsageSnapshot noStreak = usageReaching(1);
    // A streak the usage does not report has to read "0D", next to B's reported four days.
    noStreak.summary.currentStreakDays.reset();
    // C has no usage and so no summary to check; it raises the count to three accounts.
    QList<CodexAccountSnapshot> accounts{
        accountNamed(QStringLiteral("A"), limitsWith({10}), noStreak),
        accountNamed(QStringLiteral("B"), limitsWith({10}), usageReaching(1)),
        accountNamed(QStringLiteral("C"), limitsWith({10}))};
    QString joined =
        textsOf(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, accounts}, 0).join(u' ');
    EXPECT_TRUE(joined.contains(QStringLiteral("A TODAY 1K TOKENS / STREAK 0D")))
        << joined.toStdString();
    EXPECT_TRUE(joined.contains(QStringLiteral("B TODAY 1K TOKENS / STREAK 4D")));

    // For a past week the summary turns from today and streak to total and peak. The buckets of 6
    // to 9 March hold 1007, 1006, 1005 and 1004 tokens: 4022 in all, shown as 4K, with a peak of
    // 1007, shown as 1K.
    joined =
        textsOf(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, accounts}, -1).join(u' ');
    // Sunday-first weeks: last week holds the four days from Wednesday 6 March.
    EXPECT_TRUE(joined.contains(QStringLiteral("A WEEK 4K TOKENS / PEAK 1K TOKENS")))
        << joined.toStdString();
}

TEST_F(WidgetViews, SmallStatusAndBadgesCountResetCredits)
{
    CodexAccountSnapshot synced = withCredits(accountNamed(QStringLiteral("S")), 0);
    QStringList texts = textsOf(WidgetFamily::Small, CodexDashboardSnapshot{kFixedNow, {synced}});
    // The status is the last text of the small family, so the end of the list is compared. With no
    // credits it falls back to the sync state.
    EXPECT_EQ(texts.mid(texts.size() - 1), QStringList{"SYNCED"});

    const CodexAccountSnapshot one = withCredits(accountNamed(QStringLiteral("One")), 1);
    texts = textsOf(WidgetFamily::Small, CodexDashboardSnapshot{kFixedNow, {one}});
    // A credit takes the place of "SYNCED", followed by the day it expires.
    EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({"1 CREDIT", "Mar 16"}));

    texts = textsOf(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {one}});
    // Medium speaks of resets where the other families say credits, and shows the badge at zero
    // too. The singular is used for exactly one.
    EXPECT_TRUE(texts.contains(QStringLiteral("1 RESET")));
    texts = textsOf(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {synced}});
    EXPECT_TRUE(texts.contains(QStringLiteral("0 RESETS")));
    texts = textsOf(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {synced, one}});
    // With two accounts each has a badge of its own, so both texts appear once.
    EXPECT_EQ(texts.count(QStringLiteral("0 RESETS")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("1 RESET")), 1);
    texts = textsOf(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, {synced, one}});
    EXPECT_TRUE(texts.contains(QStringLiteral("1 CREDIT"))) << texts.join('|').toStdString();
}

TEST_F(WidgetViews, CountsCreditsTheServerReportedWithoutListingThem)
{
    CodexAccountSnapshot counted = withCredits(accountNamed(QStringLiteral("Counted")), 0);
    // The list of credits stays empty while the reported count says 2, so the number shown can
    // only come from the count.
    counted.limits->resetCreditCount = 2;
    QStringList texts = textsOf(WidgetFamily::Small, CodexDashboardSnapshot{kFixedNow, {counted}});
    // No date follows, because no listed credit gives an expiry.
    EXPECT_EQ(texts.mid(texts.size() - 1), QStringList{"2 CREDITS"});
    texts = textsOf(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {counted}});
    EXPECT_TRUE(texts.contains(QStringLiteral("2 RESETS"))) << texts.join('|').toStdString();
    const CodexAccountSnapshot other = withCredits(accountNamed(QStringLiteral("Other")), 1);
    texts = textsOf(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {counted, other}});
    EXPECT_TRUE(texts.contains(QStringLiteral("2 RESETS")));
    texts = textsOf(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, {counted, other}});
    EXPECT_TRUE(texts.contains(QStringLiteral("2 CREDITS"))) << texts.join('|').toStdString();
}

TEST_F(WidgetViews, SingleMediumFlagsStaleLimitsAndHeaderShowsErrors)
{
    CodexAccountSnapshot stale = withCredits(accountNamed(QStringLiteral("Stale")), 2);
    // One second past 30 minutes, which still reads "30 min. ago".
    stale.limits->fetchedAt = kFixedNow - 1801;
    stale.email = QStringLiteral("stale@example.com");
    stale.errorMessage = QStringLiteral("Codex did not answer.");
    render(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {stale}});
    const QLabel* updated = find<QLabel>("updatedAge");
    ASSERT_TRUE(updated);
    // A lone medium account has room for both facts, the failed sync and the stale data; the small
    // status below names just one of them.
    EXPECT_EQ(updated->text(), QStringLiteral("SYNC FAILED · STALE · 30 min. ago"));
    EXPECT_EQ(updated->palette().color(QPalette::WindowText), QColor(255, 181, 112));
    EXPECT_TRUE(find<QWidget>("accountWarning"));
    const QLabel* email = child<QLabel>(m_view.get(), QStringLiteral("accountEmail"));
    ASSERT_TRUE(email);
    EXPECT_EQ(email->text(), QStringLiteral("stale@example.com"));
    // One ring for each of the account's two windows.
    EXPECT_EQ(m_view->findChildren<LimitRing*>().size(), 2);
}

TEST_F(WidgetViews, EveryTextFitsInEachFamily)
{
    CodexAccountSnapshot personal = withCredits(accountNamed(QStringLiteral("Personal")), 2);
    personal.email = QStringLiteral("personal@example.com");
    // withCredits sets no reset times; these windows add them, so their texts are measured too.
    personal.limits->windows = {limitWindow("5-hour", 3, kFixedNow + 2 * 3600),
                                limitWindow("Weekly", 50, kFixedNow + 3 * 86400)};
    personal.limits->resetCredits.first().expiresAt = kFixedNow + 2 * 86400;
    CodexAccountSnapshot signedOut = accountNamed(QStringLiteral("Work"));
    signedOut.errorMessage =
        QStringLiteral("Codex app server: Not signed in. Run `codex login` in this folder first.");
    CodexAccountSnapshot withUsage = personal;
    withUsage.usage = usageReaching(2);
    CodexAccountSnapshot otherUsage = withCredits(accountNamed(QStringLiteral("Work")), 1);
    otherUsage.usage = usageReaching(2);

    // Errors are measured beside normal data because their long messages wrap and take another
    // path through the fit check than one-line labels.
    const struct {
        const char* name;
        WidgetFamily family;
        QList<CodexAccountSnapshot> accounts;
        qint64 weekOffset;
    } cases[] = {
        {"medium, one account with rings", WidgetFamily::Medium, {personal}, 0},
        {"medium, an error", WidgetFamily::Medium, {signedOut}, 0},
        {"small, an error", WidgetFamily::Small, {signedOut}, 0},
        {"small", WidgetFamily::Small, {personal}, 0},
        {"large, a past week", WidgetFamily::Large, {withUsage, otherUsage}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render(c.family, CodexDashboardSnapshot{kFixedNow, c.accounts}, c.weekOffset);
        // Lets pending layout and resize events run, so the labels have their final sizes when
        // they are measured.
        QCoreApplication::processEvents();
        expectTextsFit();
    }
}

TEST_F(WidgetViews, EveryFamilyMarksABlockedAccount)
{
    CodexAccountSnapshot blocked = withCredits(accountNamed(QStringLiteral("Team")), 1);
    blocked.email = QStringLiteral("someone.with.a.long.address@example.com");
    // The windows still have 70 and 40 percent left, so the 0% expected in the small family can
    // only come from the block.
    blocked.limits->blocked =
        CodexAccountBlock{CodexBlockReason::WorkspaceUsageLimitReached, kFixedNow + 3600};
    const CodexAccountSnapshot other = withCredits(accountNamed(QStringLiteral("Personal")), 0);
    // The small family shows the healthiest account; a blocked one only when alone.
    const auto show = [&](WidgetFamily family) {
        render(family, CodexDashboardSnapshot{kFixedNow, family == WidgetFamily::Small
                                                             ? QList{blocked}
                                                             : QList{blocked, other}});
        QCoreApplication::processEvents();
    };
    // The long e-mail address and the long block text compete for the same space, which is why the
    // fit is checked in each family.
    for (const WidgetFamily family :
         {WidgetFamily::Small, WidgetFamily::Medium, WidgetFamily::Large}) {
        SCOPED_TRACE(int(family));
        show(family);
        const QLabel* mark = find<QLabel>("accountBlocked");
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->text(), QStringLiteral("Workspace usage limit reached"));
        // Nothing is left of a blocked account, whatever its windows say.
        if (family == WidgetFamily::Small) {
            const QLabel* percent = find<QLabel>("remainingPercent");
            ASSERT_TRUE(percent);
            EXPECT_EQ(percent->text(), QStringLiteral("0%"));
        }
        expectTextsFit();
    }

    // Old data says so beside the block, whole; the block's reason gives way.
    blocked.limits->fetchedAt = kFixedNow - 3 * 3600;
    // The lambda holds the account by reference, so it now renders the limits with their new age.
    for (const WidgetFamily family :
         {WidgetFamily::Small, WidgetFamily::Medium, WidgetFamily::Large}) {
        SCOPED_TRACE(int(family));
        show(family);
        const QLabel* mark = find<QLabel>("accountBlocked");
        ASSERT_TRUE(mark);
        // The mark must stay but its text is not compared or measured, since it may be shortened
        // in favour of the age.
        EXPECT_TRUE(mark->isVisibleTo(m_view.get()));
        // The other account's limits are fresh, so one warning is expected, and the helper fails
        // if it is cut.
        EXPECT_EQ(wholeTextsNamed("freshnessWarning"), QStringList{"STALE · 3 hr. ago"});
        expectNothingOutside();
    }
}

TEST_F(WidgetViews, MediumRingsHoldTheirPercentageAndGlowsAreNotCutOff)
{
    CodexAccountSnapshot personal = withCredits(accountNamed(QStringLiteral("Personal")), 2);
    // Nothing used gives "100%", the widest text a ring has to hold; the second ring shows 97%.
    personal.limits->windows = {limitWindow("5-hour", 0, kFixedNow + 2 * 3600),
                                limitWindow("Weekly", 3, kFixedNow + 3 * 86400)};
    personal.limits->resetCredits.first().expiresAt = kFixedNow + 2 * 86400;
    render(WidgetFamily::Medium, CodexDashboardSnapshot{kFixedNow, {personal}});
    QCoreApplication::processEvents();

    const auto percents = m_view->findChildren<QLabel*>(QStringLiteral("ringPercent"));
    ASSERT_EQ(percents.size(), 2);
    for (const QLabel* percent : percents) {
        SCOPED_TRACE(percent->text().toStdString());
        // The gauge holds the centre texts; its stroke (7 wide) runs inside room for its glow.
        const QWidget* gauge = percent->parentWidget()->parentWidget();
        const QPointF centre = QRectF(gauge->rect()).center();
        // Half the shorter side, less 7 for the glow's room and 7 for the stroke. In a gauge 80
        // wide that leaves 40 − 14 = 26, and a text corner further than that from the centre would
        // touch the ring.
        const qreal innerRadius = std::min(gauge->width(), gauge->height()) / 2.0 - 7 - 7;
        const QRect box(percent->mapTo(gauge, QPoint()), percent->size());
        for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft()}) {
            EXPECT_LE(QLineF(centre, corner).length(), innerRadius)
                << corner.x() << "," << corner.y();
        }
    }
    // A child widget is clipped at its parent's edges, so a glow reaching past them would end in a
    // hard line.
    for (const QWidget* glow : m_view->findChildren<QWidget*>(QStringLiteral("shadowLayer"))) {
        if (glow->isVisible()) {
            EXPECT_TRUE(glow->parentWidget()->rect().contains(glow->geometry()));
        }
    }
}

TEST_F(WidgetViews, RingReadsAsOneElementWithItsRemainingShare)
{
    // A ring on its own, without the view: 44 percent used has to be read out as 56 percent
    // remaining.
    LimitRing ring(limitWindow(QStringLiteral("Weekly"), 44, kFixedNow + 3600), true, m_clock);
    EXPECT_EQ(ring.accessibleName(), QStringLiteral("Weekly, 56 percent remaining"));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&ring);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Weekly, 56 percent remaining"));
    // No children, so assistive tools read the ring's name once and not its texts one by one.
    EXPECT_EQ(accessible->childCount(), 0);
    EXPECT_EQ(visibleTexts(&ring), QStringList({"56%", "LEFT", "WEEKLY", "in 1 hr."}));

    // 130 percent used stops at 0 percent left instead of −30, and without a reset time the last
    // text is missing.
    LimitRing drained(limitWindow(QStringLiteral("5-hour"), 130), true, m_clock);
    EXPECT_EQ(visibleTexts(&drained), QStringList({"0%", "LEFT", "5-HOUR"}));
}

TEST_F(WidgetViews, PreviewDashboardShowsPersonalInTheSmallFamily)
{
    const QStringList texts =
        textsOf(WidgetFamily::Small, buildPreviewDashboard(kFixedNow, *currentCalendar()));
    EXPECT_EQ(texts.mid(0, 3), QStringList({"Personal", "56%", "LEFT"}));
}

namespace {

// One family with the accounts to keep from the failing dashboard, and what it must show whole:
// the percentages, the "+N" counts of windows left out and the age warnings. An account missing
// from the list is removed before rendering.
struct BindingCase {
    const char* name;
    WidgetFamily family;
    QStringList accounts;
    QStringList percents; // sorted
    QStringList more;
    QStringList warnings;
};

void PrintTo(const BindingCase& c, std::ostream* out)
{
    *out << c.name;
}

class FailingTwoLimits : public WidgetViews, public ::testing::WithParamInterface<BindingCase> {};

} // namespace

TEST_P(FailingTwoLimits, ShowTheWindowsThatBindAndNeverCallOldDataFresh)
{
    const BindingCase& c = GetParam();
    CodexDashboardSnapshot dashboard = failingTwoLimitDashboard();
    dashboard.accounts.removeIf([&](const auto& a) { return !c.accounts.contains(a.name); });
    const QStringList texts = textsOf(c.family, dashboard);
    QCoreApplication::processEvents();

    // The percentages have another object name in each layout: bars in Large, rings in Medium with
    // one account, a single number otherwise. The ring is searched for in the view, so this has to
    // follow the rendering.
    const char* percentName = c.family == WidgetFamily::Large   ? "barPercent"
                              : m_view->findChild<LimitRing*>() ? "ringPercent"
                                                                : "remainingPercent";
    EXPECT_EQ(wholeTextsNamed(percentName), c.percents);
    EXPECT_EQ(wholeTextsNamed("moreWindows"), c.more);
    // Layouts put the age in one label or the other. Joining both lists also catches a view that
    // shows it twice.
    QStringList warnings = wholeTextsNamed("freshnessWarning") + wholeTextsNamed("updatedAge");
    EXPECT_EQ(warnings, c.warnings);
    for (const QString& text : texts) {
        // The limits are three hours old and the last read failed, so no wording for fresh data
        // may appear. "sec. ago" would be the age of the save.
        EXPECT_NE(text, QStringLiteral("SYNCED"));
        EXPECT_FALSE(text.startsWith(QStringLiteral("UPDATED"))) << text.toStdString();
        EXPECT_FALSE(text.endsWith(QStringLiteral("sec. ago"))) << text.toStdString();
    }
    if (c.family == WidgetFamily::Large) {
        EXPECT_EQ(wholeTextsNamed("dataAge"), QStringList{"STALE · 3 hr. ago"});
        // Both accounts still have limits to show, but an account whose read failed does not count
        // as connected.
        EXPECT_EQ(wholeTextsNamed("connectedCount"), QStringList{"0 OF 2 CONNECTED"});
    }
    expectNothingOutside();
}

// Ada has 92, 65, 80 and 29 percent left, Work 92, 40, 50 and 0. Where an account gets one number
// it is the lowest, 29 or 0, and "+3" stands for the rest. Where it gets two they are the two
// lowest, 65 and 29 or 40 and 0, with "+2". Small picks Ada, as 29 is more than 0.
INSTANTIATE_TEST_SUITE_P(Widget, FailingTwoLimits,
                         ::testing::Values(BindingCase{"Small",
                                                       WidgetFamily::Small,
                                                       {"Ada Lovelace", "Work"},
                                                       {"29%"},
                                                       {"+3"},
                                                       {"STALE · 3 hr. ago"}},
                                           BindingCase{"MediumTwoAccounts",
                                                       WidgetFamily::Medium,
                                                       {"Ada Lovelace", "Work"},
                                                       {"0%", "29%"},
                                                       {"+3", "+3"},
                                                       {"STALE · 3 hr. ago", "STALE · 3 hr. ago"}},
                                           BindingCase{"MediumOneAccount",
                                                       WidgetFamily::Medium,
                                                       {"Ada Lovelace"},
                                                       {"29%", "65%"},
                                                       {"+2"},
                                                       {"SYNC FAILED · STALE · 3 hr. ago"}},
                                           BindingCase{"MediumOneAccountUsedUp",
                                                       WidgetFamily::Medium,
                                                       {"Work"},
                                                       {"0%", "40%"},
                                                       {"+2"},
                                                       {"SYNC FAILED · STALE · 3 hr. ago"}},
                                           BindingCase{"Large",
                                                       WidgetFamily::Large,
                                                       {"Ada Lovelace", "Work"},
                                                       {"0%", "29%", "40%", "65%"},
                                                       {"+2", "+2"},
                                                       {"SYNC FAILED · STALE · 3 hr. ago",
                                                        "SYNC FAILED · STALE · 3 hr. ago"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetViews, SmallStatusSaysWhyTheDataCannotBeTrusted)
{
    // The age is that of the limits in seconds. Data turns stale after two refresh intervals: at
    // an hourly interval 90 minutes is still below 120, while with no interval given 11 minutes is
    // already too old. A failed read shows as such while the data is recent; once it is stale as
    // well, the small status has room for the age warning alone.
    const struct {
        const char* name;
        double age;
        std::optional<qint64> intervalMinutes;
        bool failed;
        const char* status;
    } cases[] = {
        {"fresh", 60, std::nullopt, false, "SYNCED"},
        {"failed, still recent", 4 * 60, std::nullopt, true, "SYNC FAILED · 4 min. ago"},
        {"older than two default intervals", 11 * 60, std::nullopt, false, "STALE · 11 min. ago"},
        {"fresh at an hourly interval", 90 * 60, 60, false, "SYNCED"},
        {"failed and stale", 3 * 3600, 5, true, "STALE · 3 hr. ago"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CodexAccountSnapshot account = accountNamed(QStringLiteral("Solo"));
        // The age goes into the limits' fetch time; the dashboard itself stays saved at the fixed
        // time in all cases.
        account.limits = limitsWith({30, 60}, 0, kFixedNow - c.age);
        if (c.failed)
            account.errorMessage = QStringLiteral("Codex did not answer.");
        const QStringList texts = textsOf(
            WidgetFamily::Small, CodexDashboardSnapshot{kFixedNow, {account}, c.intervalMinutes});
        EXPECT_EQ(texts.last(), QString::fromUtf8(c.status));
    }
}

TEST_F(WidgetViews, LargeRowReadsItsLimitsAsOneNamedElement)
{
    render(WidgetFamily::Large, failingTwoLimitDashboard());
    // One group of bars for each account.
    const auto groups = m_view->findChildren<QWidget*>(QStringLiteral("limitBars"));
    ASSERT_EQ(groups.size(), 2);
    QStringList names;
    for (QWidget* group : groups) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(group);
        ASSERT_TRUE(accessible);
        // The bars inside are not offered one by one: the group is a single static text, and its
        // name has to say everything they show.
        EXPECT_EQ(accessible->childCount(), 0);
        EXPECT_EQ(accessible->role(), QAccessible::StaticText);
        names.append(accessible->text(QAccessible::Name));
    }
    names.sort();
    // The name gives the two scarcest windows in the order of the windows, not by scarcity, so
    // Ada's 65 comes before her 29. The remaining two are counted, as "+2" does on screen.
    EXPECT_EQ(names,
              QStringList({"Ada Lovelace limits: Weekly, 65 percent remaining; "
                           "GPT-5.3-Codex-Spark · Weekly, 29 percent remaining; 2 more limits",
                           "Work limits: Weekly, 40 percent remaining; "
                           "GPT-5.3-Codex-Spark-Extended-Preview · Weekly, 0 percent "
                           "remaining; 2 more limits"}));
}

TEST_F(WidgetViews, LongPlanElidesAndTheAccountNameStays)
{
    render(WidgetFamily::Large, failingTwoLimitDashboard());
    QCoreApplication::processEvents();
    // Both searches return the first match, which is Ada's row, the one with the long plan.
    const QLabel* plan = find<QLabel>("planLabel");
    const QLabel* name = find<QLabel>("accountName");
    ASSERT_TRUE(plan && name);
    // The label keeps the full text; shortening affects what is drawn, so the limit on space is
    // checked by width below.
    EXPECT_EQ(plan->text(), QStringLiteral("ENTERPRISE BUSINESS PREMIUM ANNUAL"));
    // Two levels up from the label is the row. The plan's own container may take at most half of
    // it, which leaves the rest for the name.
    const QWidget* row = plan->parentWidget()->parentWidget();
    EXPECT_LE(plan->parentWidget()->width(), row->width() / 2);
    EXPECT_EQ(name->text(), QStringLiteral("Ada Lovelace"));
    // The name gets the width it asks for, or at least 48 pixels if it asks for more.
    EXPECT_GE(name->width(), std::min(name->sizeHint().width(), 48));
    expectNothingOutside();
}

TEST_F(WidgetViews, AccountErrorsShowTheErrorWrappedAndNoOpenAppHint)
{
    const QString signedOut =
        QStringLiteral("Codex app server: Not signed in. Run `codex login` in this folder first.");
    CodexAccountSnapshot work = accountNamed(QStringLiteral("Work"));
    work.errorMessage = signedOut;
    CodexAccountSnapshot home = accountNamed(QStringLiteral("Home"));
    // Three times the message, too long for the lines a row gets when three rows share the height.
    home.errorMessage =
        signedOut + QStringLiteral(" ") + signedOut + QStringLiteral(" ") + signedOut;
    for (const WidgetFamily family : {WidgetFamily::Small, WidgetFamily::Medium}) {
        SCOPED_TRACE(int(family));
        render(family, CodexDashboardSnapshot{kFixedNow, {work}});
        const QLabel* message = find<QLabel>("emptyLimitMessage");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), signedOut);
        // The hint must give way: the error already tells the user what to do.
        EXPECT_FALSE(find<QLabel>("emptyLimitHint"));
    }

    // Rows with room take the lines the error needs; three rows share the height.
    const auto errorsIn = [&](const QList<CodexAccountSnapshot>& accounts) {
        render(WidgetFamily::Large, CodexDashboardSnapshot{kFixedNow, accounts});
        QCoreApplication::processEvents();
        expectTextsFit();
        expectNothingOutside();
        QStringList shown;
        for (const QLabel* label : m_view->findChildren<QLabel*>(QStringLiteral("limitsMissing")))
            shown.append(label->text());
        return shown;
    };
    QStringList shown = errorsIn({work});
    ASSERT_EQ(shown.size(), 1);
    // The row breaks the text itself, so the label's text contains line feeds. simplified() turns
    // them back into spaces before the comparison with the original message.
    EXPECT_GT(shown.first().count(QLatin1Char('\n')), 0) << shown.first().toStdString();
    EXPECT_EQ(shown.first().simplified(), signedOut);
    shown = errorsIn({home, work, home});
    ASSERT_EQ(shown.size(), 3);
    // One line break means two lines for each of the three rows; what does not fit of the long
    // message ends in an ellipsis.
    EXPECT_EQ(shown.first().count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shown.first().endsWith(QChar(0x2026))) << shown.first().toStdString();
}

TEST_F(WidgetViews, LargeKeepsThreeStaleRowsWholeBesideTheTokenPanel)
{
    CodexDashboardSnapshot dashboard = failingTwoLimitDashboard();
    // A copy, so Ada's own entry stays unblocked, and adding to the list cannot invalidate it.
    // Team takes over her four windows, long plan and failed read, and the block comes on top.
    CodexAccountSnapshot blocked = dashboard.accounts.first();
    blocked.name = QStringLiteral("Team");
    blocked.limits->blocked =
        CodexAccountBlock{CodexBlockReason::WorkspaceUsageLimitReached, kFixedNow + 3600};
    dashboard.accounts.append(blocked);
    // Usage on the accounts brings up the token panel, which takes height away from the rows:
    // three full rows beside it are the tightest case for Large.
    for (CodexAccountSnapshot& account : dashboard.accounts)
        account.usage = usageReaching(1);
    render(WidgetFamily::Large, dashboard);
    QCoreApplication::processEvents();

    ASSERT_TRUE(find<QWidget>("tokenActivityPanel"));
    const auto rows = m_view->findChildren<QWidget*>(QStringLiteral("limitOnlyAccountRow"));
    ASSERT_EQ(rows.size(), 3);
    // A row squeezed below its minimum height would cut off its own content even while its box
    // still lies inside the view.
    for (const QWidget* row : rows)
        EXPECT_GE(row->height(), row->minimumSizeHint().height()) << row->y();
    // Checks that the warning is among the texts, not how many there are; the helper also fails
    // for any of them that is cut.
    EXPECT_TRUE(wholeTextsNamed("freshnessWarning").contains(QStringLiteral("STALE · 3 hr. ago")));
    expectNothingOutside();
}
