/*
 * Checks the texts made from token counts, moments and dates, first with a locale passed in and
 * then with the one found in the environment. The relative time tests tie two functions together:
 * one gives a phrase, the other the seconds until that phrase goes out of date. The user locale
 * tests set environment variables before each call that reads them, because the calendar and the
 * default locale follow the variables.
 */
#include "shared/LocalizedText.h"

#include "VisualsTestSupport.h"

#include <gtest/gtest.h>

namespace {

const icu::Locale kEnglish("en_US");

TEST(VisualsTokenCount, CompactsWithSuffixes)
{
    // Two significant digits are kept below ten of a unit: 1,250 is 1.25K and goes to the even
    // 1.2K, while 9,960 is 9.96K and becomes 10K. The suffix is picked before rounding, so 999,999
    // gives 1,000K and not 1M. Negative counts read as 0, and B is still used for thousands of
    // billions.
    const QList<std::pair<qint64, QString>> cases{
        {0, "0"},
        {-5, "0"},
        {999, "999"},
        {1'000, "1K"},
        {1'250, "1.2K"},
        {1'450, "1.4K"}, // half to even
        {9'960, "10K"},
        {12'345, "12K"},
        {999'999, "1,000K"},
        {1'000'000, "1M"},
        {2'500'000, "2.5M"},
        {1'000'000'000, "1B"},
        {1'234'567'890'000, "1,235B"},
    };
    for (const auto& [count, text] : cases)
        EXPECT_EQ(formatTokenCount(count, kEnglish), text) << count;
}

TEST(VisualsTokenCount, FollowsTheLocale)
{
    EXPECT_EQ(formatTokenCount(1'250, icu::Locale("de_DE")), "1,2K");
    EXPECT_EQ(integerText(12'345, icu::Locale("de_DE")), "12.345");
    EXPECT_EQ(integerText(12'345, kEnglish), "12,345");
}

TEST(VisualsRelativeTime, RoundsToTheNearestWholeUnit)
{
    const double now = kWednesdayAfternoon;
    // Rounding can carry into the next unit: 59.6 seconds round to 60 and read as 1 minute, and 23
    // hours 40 minutes round to 24 hours and read as 1 day.
    const QList<std::pair<double, QString>> cases{
        {0.4, "now"},
        {30, "in 30 sec."},
        {59.6, "in 1 min."},
        {-3 * 60 - 40, "4 min. ago"},
        {2 * 3600 + 18 * 60, "in 2 hr."},
        {3600 + 59 * 60, "in 2 hr."},
        {23 * 3600 + 40 * 60, "in 1 day"},
        {86400 + 23 * 3600, "in 2 days"}, // Dec 15 10:00 to Dec 17 09:00
        {4 * 86400 - 5, "in 4 days"},
        {9 * 86400 + 600, "in 9 days"},
        {-86400, "1 day ago"},
    };
    for (const auto& [offset, text] : cases)
        EXPECT_EQ(relativeTimeText(now + offset, now, kEnglish), text) << offset;
}

TEST(VisualsRelativeTime, KnowsWhenThePhraseChanges)
{
    const double now = kWednesdayAfternoon;
    // Each wait leads to the next rounding boundary. For 2 hours 18 minutes ahead that is 1.5
    // hours, 48 minutes away; for 3 minutes 40 seconds ago it is 4.5 minutes, 50 seconds away.
    const QList<std::pair<double, double>> cases{
        {0.5, 1.5},                        // "now" until a second has passed
        {2 * 3600 + 18 * 60, 48 * 60},     // "in 2 hr." until 1.5 hours are left
        {-3 * 60 - 40, 50},                // "4 min. ago" until 4.5 minutes have passed
        {-59, 0.5},                        // "59 sec. ago" becomes "1 min. ago"
        {-(23 * 3600 + 20 * 60), 10 * 60}, // "23 hr. ago" becomes "1 day ago"
        {86400 + 23 * 3600, 11 * 3600},    // "in 2 days" until 1.5 days are left
    };
    for (const auto& [offset, wait] : cases) {
        EXPECT_DOUBLE_EQ(secondsUntilRelativeTimeChanges(now + offset, now), wait) << offset;
        const QString phrase = relativeTimeText(now + offset, now, kEnglish);
        // A hundredth of a second on either side shows that the phrase holds right up to the
        // computed moment and changes just after it.
        EXPECT_EQ(relativeTimeText(now + offset, now + wait - 0.01, kEnglish), phrase) << offset;
        EXPECT_NE(relativeTimeText(now + offset, now + wait + 0.01, kEnglish), phrase) << offset;
    }
}

TEST(VisualsDateText, UsesTheLocaleStylesInTheCalendarsTimeZone)
{
    const UsEnglishUtc user;
    const auto utc = currentCalendar();
    const double monday = utcInstant(2026, 4, 6, 15, 4);
    EXPECT_EQ(abbreviatedDateText(monday, *utc, kEnglish), "Apr 6, 2026");
    EXPECT_EQ(completeDateText(monday, *utc, kEnglish), "Monday, April 6, 2026");
    EXPECT_EQ(completeDateTimeText(monday, *utc, kEnglish),
              QString("Monday, April 6, 2026 at 3:04\u202FPM"));
    EXPECT_EQ(shortMonthDayText(utcInstant(2026, 6, 3), *utc, kEnglish), "Jun 3");

    // Late on Monday in UTC is already Tuesday in Tokyo.
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the time zone, so only the calendar needs an owner here.
    // Tokyo is nine hours ahead, which turns 22:00 on Monday into 07:00 on Tuesday.
    std::unique_ptr<icu::Calendar> tokyo(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Asia/Tokyo"), kEnglish, status));
    EXPECT_EQ(completeDateText(utcInstant(2026, 4, 6, 22), *tokyo, kEnglish),
              "Tuesday, April 7, 2026");
}

TEST(VisualsUserLocale, CalendarAndNumbersFollowTheirOwnCategories)
{
    // GNOME's and KDE's "Formats" set LC_TIME and LC_NUMERIC, not LANG.
    const ScopedEnvironment noAll("LC_ALL", std::nullopt);
    // LANG is only the fallback here: LC_TIME decides the first weekday and date order, LC_NUMERIC
    // the digit grouping. The codeset and the "@euro" modifier must not keep the locale from being
    // recognised.
    const ScopedEnvironment lang("LANG", QByteArray("en_US.UTF-8"));
    const ScopedEnvironment time("LC_TIME", QByteArray("en_GB.UTF-8"));
    const ScopedEnvironment numbers("LC_NUMERIC", QByteArray("de_DE.UTF-8@euro"));
    EXPECT_EQ(currentCalendar()->getFirstDayOfWeek(), UCAL_MONDAY);
    EXPECT_EQ(shortMonthDayText(kWednesdayAfternoon, *currentCalendar()), "8 Apr");
    EXPECT_EQ(integerText(12'345), "12.345");
    {
        // LC_ALL overrides the separate categories, so both the calendar and the numbers turn
        // American.
        const ScopedEnvironment all("LC_ALL", QByteArray("en_US.UTF-8"));
        EXPECT_EQ(currentCalendar()->getFirstDayOfWeek(), UCAL_SUNDAY);
        EXPECT_EQ(integerText(12'345), "12,345");
    }
    // Without LC_TIME the calendar falls back to LANG, whose week starts on Sunday.
    const ScopedEnvironment onlyLang("LC_TIME", std::nullopt);
    EXPECT_EQ(currentCalendar()->getFirstDayOfWeek(), UCAL_SUNDAY);
}

TEST(VisualsUserLocale, WordsStayEnglishWithTheLocalesConventions)
{
    // Meterly's sentences are English: a German or Japanese session keeps its clock, date order,
    // first weekday and digits, never its words inside them.
    const ScopedEnvironment noAll("LC_ALL", std::nullopt);
    const ScopedEnvironment noTime("LC_TIME", std::nullopt);
    const ScopedEnvironment noMessages("LC_MESSAGES", std::nullopt);
    const ScopedEnvironment noNumbers("LC_NUMERIC", std::nullopt);
    const ScopedEnvironment utc("TZ", QByteArray("UTC"));
    // With the categories unset, LANG alone decides each row. The last row has a language but no
    // region: it gets the American clock, date order and first weekday, yet still groups digits
    // the German way.
    const struct {
        const char* lang;
        const char* relative;
        const char* timeOnAnotherDay;
        const char* monthDay;
        UCalendarDaysOfWeek firstDay;
        const char* integer;
    } cases[] = {
        {"de_DE.UTF-8", "4 sec ago", "Thu 15:40", "9 Apr", UCAL_MONDAY, "12.345"},
        {"ja_JP.UTF-8", "4 sec. ago", "Thu 15:40", "Apr 9", UCAL_SUNDAY, "12,345"},
        {"en_US.UTF-8", "4 sec. ago", "Thu 3:40\u202FPM", "Apr 9", UCAL_SUNDAY, "12,345"},
        {"de", "4 sec. ago", "Thu 3:40\u202FPM", "Apr 9", UCAL_SUNDAY, "12.345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        const ScopedEnvironment lang("LANG", QByteArray(c.lang));
        const auto calendar = currentCalendar();
        // Thursday at 15:40, a different day from the reference moment, so the time is shown with
        // its weekday.
        const double thursday = kWednesdayAfternoon + 86400 + 40 * 60;
        EXPECT_EQ(relativeTimeText(kWednesdayAfternoon - 4, kWednesdayAfternoon), c.relative);
        EXPECT_EQ(timeOfDayText(thursday, kWednesdayAfternoon, *calendar),
                  QString::fromUtf8(c.timeOnAnotherDay));
        EXPECT_EQ(shortMonthDayText(thursday, *calendar), c.monthDay);
        EXPECT_EQ(calendar->getFirstDayOfWeek(), c.firstDay);
        EXPECT_EQ(integerText(12'345), c.integer);
    }
}

} // namespace
