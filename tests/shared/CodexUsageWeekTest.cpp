/*
 * Checks how daily token buckets, keyed by date text, become a week of seven days with totals, an
 * offset from the current week and a label. The calendar and the current time are passed into each
 * call, so the results depend on neither the machine's zone nor its clock. Instants are seconds
 * since 2001, and the helpers below build them from UTC dates and turn them back into day keys for
 * comparison.
 */
#include "shared/CodexUsageWeek.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// A Gregorian calendar in the named zone whose weeks start on the given weekday.
std::unique_ptr<icu::Calendar> calendar(const char* zone,
                                        UCalendarDaysOfWeek firstDay = UCAL_MONDAY)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar adopts the time zone it is given and deletes it, so the raw pointer needs no
    // owner here.
    auto cal = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale::getUS(),
        status);
    cal->setFirstDayOfWeek(firstDay);
    EXPECT_TRUE(U_SUCCESS(status));
    return cal;
}

// Seconds since 2001 of a UTC wall-clock time.
double utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    UErrorCode status = U_ZERO_ERROR;
    // A calendar deletes its zone, and the GMT zone is shared by the whole ICU library, so it gets
    // a clone.
    icu::GregorianCalendar cal(icu::TimeZone::getGMT()->clone(), status);
    // A new calendar holds the current time. Without clearing, its milliseconds would stay in the
    // result and the exact comparisons would fail.
    cal.clear();
    // ICU counts months from 0, so March goes in as 2.
    cal.set(year, month - 1, day, hour, minute, 0);
    // ICU gives milliseconds since 1970; the subtraction moves the origin to the start of 2001.
    return cal.getTime(status) / 1000.0 - 978307200.0;
}

CodexUsageSnapshot usage(QList<CodexUsageDay> buckets, std::optional<qint64> streak = {})
{
    return {0, std::move(buckets), {streak, {}, {}, {}, {}}};
}

// Reads the days back as keys in the calendar that made the week. With another zone's calendar, a
// midnight could fall on the neighbouring date.
QStringList dayKeysOf(const CodexUsageWeek& week, const icu::Calendar& cal)
{
    QStringList keys;
    for (const auto& day : week.days)
        keys << dayKey(day.date, cal);
    return keys;
}

} // namespace

// Etc/GMT-2 is two hours ahead of UTC, as the sign in these zone names is reversed. So 23:30 on 5
// March in UTC is already 01:30 on 6 March there.
TEST(UsageWeek, DayKeyFollowsTheCalendarsTimeZoneNotTheMachines)
{
    const double lateEvening = utc(2024, 3, 5, 23, 30);
    EXPECT_EQ(dayKey(lateEvening, *calendar("UTC")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(dayKey(lateEvening, *calendar("Etc/GMT-2")), QStringLiteral("2024-03-06"));
}

// A key becomes noon of its day in the calendar's zone, which is 10:00 UTC in a zone two hours
// ahead. Parsing is lenient: padding is optional, the piece "xx" is skipped, and month 13 of 2024
// rolls over to January 2025. Fewer than three numbers, or a year too large for 32 bits, gives
// nothing.
TEST(UsageWeek, ParseDayKey)
{
    const auto cal = calendar("UTC");
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-03-05"), *cal), utc(2024, 3, 5, 12));
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-3-5"), *cal), utc(2024, 3, 5, 12));
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-xx-03-05"), *cal), utc(2024, 3, 5, 12));
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-13-01"), *cal), utc(2025, 1, 1, 12));
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-03"), *cal), std::nullopt);
    EXPECT_EQ(parseDayKey(QStringLiteral("99999999999-01-01"), *cal), std::nullopt);
    EXPECT_EQ(parseDayKey(QStringLiteral("2024-03-05"), *calendar("Etc/GMT-2")),
              utc(2024, 3, 5, 10));
}

// 13 March 2024 is a Wednesday, so its week runs from the 11th to the 17th when weeks start on
// Monday, and starts on the 10th when they start on Sunday. The end date is the start of the last
// day, not the moment the week is over.
TEST(UsageWeek, WeeksFollowTheFirstWeekday)
{
    const double wednesday = utc(2024, 3, 13, 15);
    const CodexUsageSnapshot u = usage({{QStringLiteral("2024-03-12"), 10}});

    const auto monday = calendar("UTC", UCAL_MONDAY);
    const auto current = usageWeek(u, 0, *monday, wednesday);
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(dayKeysOf(*current, *monday).first(), QStringLiteral("2024-03-11"));
    EXPECT_EQ(dayKeysOf(*current, *monday).last(), QStringLiteral("2024-03-17"));
    EXPECT_EQ(current->startDate, utc(2024, 3, 11));
    EXPECT_EQ(current->endDate, utc(2024, 3, 17));
    // The week before has no buckets, yet it is returned: for a single snapshot a negative offset
    // is not limited to the oldest week with data.
    const auto previous = usageWeek(u, -1, *monday, wednesday);
    EXPECT_EQ(dayKeysOf(*previous, *monday).first(), QStringLiteral("2024-03-04"));
    EXPECT_EQ(dayKeysOf(*previous, *monday).last(), QStringLiteral("2024-03-10"));

    const auto sunday = calendar("UTC", UCAL_SUNDAY);
    EXPECT_EQ(dayKeysOf(*usageWeek(u, 0, *sunday, wednesday), *sunday).first(),
              QStringLiteral("2024-03-10"));
}

TEST(UsageWeek, AWeekWithADaylightSavingChangeStillHasSevenDays)
{
    const auto berlin = calendar("Europe/Berlin");
    const double now = utc(2024, 3, 27, 12); // clocks went forward on Sunday 31 March
    const auto week = usageWeek(usage({{QStringLiteral("2024-03-31"), 5}}), 0, *berlin, now);
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(dayKeysOf(*week, *berlin),
              (QStringList{"2024-03-25", "2024-03-26", "2024-03-27", "2024-03-28", "2024-03-29",
                           "2024-03-30", "2024-03-31"}));
    // The last day has only 23 hours and still lies ahead of now; its bucket must count all the
    // same.
    EXPECT_EQ(week->days.last().tokens, 5);
}

TEST(UsageWeek, DaysStartAtTheirFirstMomentWhereClocksChangeAtMidnight)
{
    // Hours are UTC. In Santiago, Sunday's 01:00 is 04:00 UTC and Monday's 00:00 is 03:00 UTC, so
    // stepping 24 hours from Sunday's start would put the later days an hour off.
    const struct {
        const char* zone;
        int month;
        int sunday; // the day the clocks change
        int sundayStartUtcHour;
        int laterDayStartUtcHour;
    } cases[] = {
        // Midnight is skipped: Sunday starts at 01:00, Monday again at 00:00.
        {"America/Santiago", 9, 8, 4, 3},
        {"America/Havana", 3, 10, 5, 4},
        // Midnight comes twice: Sunday starts at the first one.
        {"America/Havana", 11, 3, 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.month));
        const auto cal = calendar(c.zone, UCAL_SUNDAY);
        // Two days after the change, so the Sunday in question is the first day of the current
        // week.
        const double tuesday = utc(2024, c.month, c.sunday + 2, 15);
        // The bucket lies far outside this week and is there only because a snapshot without
        // buckets gives no week at all.
        const auto week = usageWeek(usage({{QStringLiteral("2024-01-01"), 1}}), 0, *cal, tuesday);
        ASSERT_TRUE(week.has_value());
        EXPECT_EQ(week->startDate, utc(2024, c.month, c.sunday, c.sundayStartUtcHour));
        EXPECT_EQ(week->days[0].date, week->startDate);
        for (int i = 1; i < 7; ++i) {
            EXPECT_EQ(week->days[i].date, utc(2024, c.month, c.sunday + i, c.laterDayStartUtcHour))
                << i;
        }
    }
}

// Negative tokens count as 0, and the second bucket for 12 March replaces the first, giving 40
// rather than 140. The unpadded key "2024-3-14" matches no day, so its 900 is left out. The total
// is 0 + 40 + 70 = 110.
TEST(UsageWeek, TokensTotalsAndToday)
{
    const auto cal = calendar("UTC");
    const double wednesday = utc(2024, 3, 13, 9);
    const CodexUsageSnapshot u = usage({{QStringLiteral("2024-03-11"), -5},
                                        {QStringLiteral("2024-03-12"), 100},
                                        {QStringLiteral("2024-03-12"), 40},
                                        {QStringLiteral("2024-03-13"), 70},
                                        {QStringLiteral("2024-3-14"), 900}},
                                       6);
    // There is no week after the current one, so +3 is brought back to 0.
    const auto week = usageWeek(u, +3, *cal, wednesday);
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(week->offset, 0);
    EXPECT_TRUE(week->isCurrentWeek);
    QList<qint64> tokens;
    for (const auto& day : week->days)
        tokens << day.tokens;
    EXPECT_EQ(tokens, (QList<qint64>{0, 40, 70, 0, 0, 0, 0}));
    EXPECT_EQ(week->todayTokens, 70);
    EXPECT_EQ(week->totalTokens, 110);
    EXPECT_EQ(week->peakTokens, 70);
    EXPECT_EQ(week->currentStreakDays, 6);

    // Today is not among the days of a past week, so today's tokens are 0 there.
    const auto past = usageWeek(u, -1, *cal, wednesday);
    EXPECT_FALSE(past->isCurrentWeek);
    EXPECT_EQ(past->todayTokens, 0);
    EXPECT_EQ(past->peakTokens, 0);

    EXPECT_EQ(usageWeek(usage({}), 0, *cal, wednesday), std::nullopt);
}

TEST(UsageWeek, SevenHugeDaysDoNotOverflowTheTotal)
{
    const auto cal = calendar("UTC");
    // Three such days already exceed the 64-bit range, so the total must stop at the maximum
    // instead of wrapping to a negative number.
    const qint64 huge = std::numeric_limits<qint64>::max() / 2;
    QList<CodexUsageDay> buckets;
    for (int day = 11; day <= 17; ++day)
        buckets << CodexUsageDay{QStringLiteral("2024-03-%1").arg(day), huge};
    const auto week = usageWeek(usage(buckets), 0, *cal, utc(2024, 3, 13));
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(week->totalTokens, std::numeric_limits<qint64>::max());
    EXPECT_EQ(week->peakTokens, huge);
}

// 1 March 2024 belongs to the week of 26 February, two before the week of 11 March, hence -2. Here
// the unpadded key does count, because it is parsed rather than compared as text. Unreadable and
// future keys leave the offset at 0.
TEST(UsageWeek, OldestWeekOffsetAndDashboardClamp)
{
    const auto cal = calendar("UTC");
    const double wednesday = utc(2024, 3, 13, 9);
    const CodexUsageSnapshot twoBack = usage({{QStringLiteral("2024-3-1"), 1}, // week of 26 Feb
                                              {QStringLiteral("2024-03-12"), 7}});
    EXPECT_EQ(oldestWeekOffset(twoBack, *cal, wednesday), -2);
    EXPECT_EQ(oldestWeekOffset(usage({{QStringLiteral("garbage"), 1}}), *cal, wednesday), 0);
    EXPECT_EQ(oldestWeekOffset(usage({{QStringLiteral("2030-01-01"), 1}}), *cal, wednesday), 0);

    const auto account = [](std::optional<CodexUsageSnapshot> u) {
        return CodexAccountSnapshot{QStringLiteral("a"), QStringLiteral("A"), {}, {}, u, {}};
    };
    // No buckets gives no offset, which differs from 0, where the current week is the oldest.
    EXPECT_EQ(oldestWeekOffset(account(std::nullopt), *cal, wednesday), std::nullopt);
    EXPECT_EQ(oldestWeekOffset(account(usage({})), *cal, wednesday), std::nullopt);

    const CodexUsageSnapshot lastWeek = usage({{QStringLiteral("2024-03-05"), 3}});
    const CodexDashboardSnapshot dashboard{
        0, {account(std::nullopt), account(lastWeek), account(twoBack)}};
    // The oldest week over all accounts counts: the second reaches back one week and the third
    // two, so offsets are held between -2 and 0.
    EXPECT_EQ(oldestWeekOffset(dashboard, *cal, wednesday), -2);
    EXPECT_EQ(clampWeekOffset(dashboard, -9, *cal, wednesday), -2);
    EXPECT_EQ(clampWeekOffset(dashboard, 4, *cal, wednesday), 0);

    // Only the first account with buckets is shown; older weeks of others show zero days.
    const auto week = usageWeek(dashboard, -9, *cal, wednesday);
    ASSERT_TRUE(week.has_value());
    EXPECT_EQ(week->offset, -2);
    EXPECT_EQ(week->totalTokens, 0);
    EXPECT_EQ(usageWeek(CodexDashboardSnapshot{0, {account(std::nullopt)}}, 0, *cal, wednesday),
              std::nullopt);
}

// The month is written once when both ends share it and twice otherwise, in capitals and in the
// locale's own short names. The time passed in picks the week; the bucket only has to exist, and
// for the February weeks it even lies in the future.
TEST(UsageWeek, RangeLabel)
{
    const auto cal = calendar("UTC");
    const CodexUsageSnapshot u = usage({{QStringLiteral("2024-03-05"), 1}});
    const auto locale = icu::Locale::getUS();
    EXPECT_EQ(rangeLabel(*usageWeek(u, 0, *cal, utc(2024, 3, 6)), locale, *cal),
              QStringLiteral("MAR 4–10"));
    EXPECT_EQ(rangeLabel(*usageWeek(u, 0, *cal, utc(2024, 2, 28)), locale, *cal),
              QStringLiteral("FEB 26–MAR 3"));
    EXPECT_EQ(rangeLabel(*usageWeek(u, 0, *cal, utc(2024, 2, 28)), icu::Locale::getGermany(), *cal),
              QStringLiteral("FEB 26–MÄR 3"));
}
