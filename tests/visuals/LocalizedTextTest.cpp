#include "LocalizedText.h"

#include "VisualsTestSupport.h"

#include <gtest/gtest.h>

namespace {

const icu::Locale kEnglish("en_US");

TEST(VisualsTokenCount, CompactsWithSuffixes)
{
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

TEST(VisualsRelativeTime, CountsDownInTheLargestWholeUnit)
{
    const double now = kWednesdayAfternoon;
    const QList<std::pair<double, QString>> cases{
        {0.4, "now"},
        {30, "in 30 sec."},
        {-3 * 60 - 40, "3 min. ago"},
        {2 * 3600 + 18 * 60, "in 2 hr."},
        {9 * 86400 + 600, "in 9 days"},
        {-86400, "1 day ago"},
    };
    for (const auto& [offset, text] : cases)
        EXPECT_EQ(relativeTimeText(now + offset, now, kEnglish), text) << offset;
}

TEST(VisualsRelativeTime, KnowsWhenThePhraseChanges)
{
    const double now = kWednesdayAfternoon;
    const QList<std::pair<double, double>> cases{
        {0.5, 1.5},                    // "now" until a second has passed
        {2 * 3600 + 18 * 60, 18 * 60}, // "in 2 hr." until 2 hours are left
        {-3 * 60 - 40, 20},            // "3 min. ago" until 4 minutes have passed
        {-59, 1},                      // "59 sec. ago" becomes "1 min. ago"
    };
    for (const auto& [offset, wait] : cases) {
        EXPECT_DOUBLE_EQ(secondsUntilRelativeTimeChanges(now + offset, now), wait) << offset;
        const QString phrase = relativeTimeText(now + offset, now, kEnglish);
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
    std::unique_ptr<icu::Calendar> tokyo(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone("Asia/Tokyo"), kEnglish, status));
    EXPECT_EQ(completeDateText(utcInstant(2026, 4, 6, 22), *tokyo, kEnglish),
              "Tuesday, April 7, 2026");
}

} // namespace
