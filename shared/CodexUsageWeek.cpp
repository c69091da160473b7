/*
 * Turns daily token buckets, keyed by date text, into the seven-day week a view shows, and works
 * out how far back a user may page. Offsets count weeks from the current one: 0 is this week, -1
 * the week before, and positive values are treated as 0. Week boundaries follow the user's
 * calendar, while day keys are Gregorian dates in that calendar's time zone. The dashboard form of
 * usageWeek clamps the offset to the oldest stored week before building the week from one account.
 * ICU failures end in an absent week or a neutral value.
 */
#include "CodexUsageWeek.h"

#include "IcuText.h"
#include "Instant.h"
#include "UserCalendar.h"

#include <QHash>
#include <QStringList>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

using CalendarPtr = std::unique_ptr<icu::Calendar>;

// The start of the week (by the calendar's first weekday) that contains the instant.
std::optional<double> startOfWeek(const icu::Calendar& calendar, double instant)
{
    const auto dayStart = startOfDay(calendar, instant);
    if (!dayStart)
        return std::nullopt;
    CalendarPtr cal = calendarAt(calendar, *dayStart);
    if (!cal)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    // Days since the week began; adding 7 keeps the remainder from going negative. With Monday (2)
    // first, a Sunday (1) gives (1 - 2 + 7) % 7 = 6 days back.
    const int back = (weekday - int(cal->getFirstDayOfWeek()) + 7) % 7;
    cal->add(UCAL_DATE, -back, status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Moving by days keeps the wall time, which need not start the day reached.
    const auto weekDay = timeOf(*cal);
    return weekDay ? startOfDay(calendar, *weekDay) : std::nullopt;
}

std::optional<double> adding(const icu::Calendar& calendar, double instant,
                             UCalendarDateFields field, qint64 amount)
{
    CalendarPtr cal = calendarAt(calendar, instant);
    if (!cal)
        return std::nullopt;
    constexpr qint64 lowest = std::numeric_limits<int32_t>::min();
    constexpr qint64 highest = std::numeric_limits<int32_t>::max();
    UErrorCode status = U_ZERO_ERROR;
    // ICU takes a 32-bit amount, and offsets arrive as 64-bit. Without the clamp the cast could
    // wrap a huge offset into a small, plausible one.
    cal->add(field, int32_t(std::clamp(amount, lowest, highest)), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return timeOf(*cal);
}

// The start of the day `amount` days (or weeks) after the one that starts at `dayStart`.
std::optional<double> dayStartAdding(const icu::Calendar& calendar, double dayStart,
                                     UCalendarDateFields field, qint64 amount)
{
    const auto moved = adding(calendar, dayStart, field, amount);
    return moved ? startOfDay(calendar, *moved) : std::nullopt;
}

// Integers of a day key: optional plus sign and decimal digits, nothing else.
std::optional<qint64> keyNumber(const QString& piece)
{
    QStringView digits(piece);
    if (digits.startsWith(QLatin1Char('+')))
        digits = digits.mid(1);
    // The plain range test admits ASCII digits only, where QChar::isDigit would also take those of
    // other scripts. The empty test also catches a lone plus sign.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end to saturate at.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

// Only the time zone is taken from the user's calendar. The key stays Gregorian even under, say, a
// Buddhist calendar, because it is matched against the buckets' startDate text.
QString dayKey(double instant, const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar gregorian(calendar.getTimeZone(), status);
    gregorian.setTime(instantToUDate(instant), status);
    const int year = gregorian.get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0.
    const int month = gregorian.get(UCAL_MONTH, status) + 1;
    const int day = gregorian.get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04d-%02d-%02d", year, month, day);
}

// Returns noon of the day, not its start, so callers that need a boundary still have to ask for
// one. Pieces that are no number are dropped, and exactly three have to remain.
std::optional<double> parseDayKey(const QString& key, const icu::Calendar& calendar)
{
    QList<qint64> numbers;
    for (const QString& piece : key.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        if (const auto number = keyNumber(piece))
            numbers.append(*number);
    }
    if (numbers.size() != 3)
        return std::nullopt;
    constexpr qint64 limit = std::numeric_limits<int32_t>::max();
    // Checked before the casts below narrow the values to 32 bits. No lower bound is needed, since
    // keyNumber accepts no minus sign.
    if (std::any_of(numbers.cbegin(), numbers.cend(), [](qint64 n) { return n > limit; }))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar gregorian(calendar.getTimeZone(), status);
    // Lenient fields roll over instead of failing: 2025-02-30 becomes 2 March 2025.
    gregorian.setLenient(true);
    gregorian.clear();
    // The month goes in counted from 0. Noon keeps clear of clock changes around midnight, which
    // could make the wall time ambiguous or missing.
    gregorian.set(int32_t(numbers[0]), int32_t(numbers[1] - 1), int32_t(numbers[2]), 12, 0, 0);
    const UDate date = gregorian.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return instantFromUDate(date);
}

std::optional<CodexUsageWeek> usageWeek(const CodexUsageSnapshot& usage, qint64 offset,
                                        const icu::Calendar& calendar, double now)
{
    if (usage.dailyUsageBuckets.isEmpty())
        return std::nullopt;
    const auto currentWeekStart = startOfWeek(calendar, now);
    if (!currentWeekStart)
        return std::nullopt;
    const qint64 usedOffset = std::min<qint64>(offset, 0);
    const auto weekStart =
        dayStartAdding(calendar, *currentWeekStart, UCAL_WEEK_OF_YEAR, usedOffset);
    if (!weekStart)
        return std::nullopt;

    QHash<QString, qint64> tokensByDay;
    // Of two buckets with the same date the later one in the list replaces the earlier; they are
    // not added up. Negative counts become 0.
    for (const CodexUsageDay& bucket : usage.dailyUsageBuckets)
        tokensByDay.insert(bucket.startDate, std::max<qint64>(bucket.tokens, 0));

    CodexUsageWeek week;
    for (int i = 0; i < 7; ++i) {
        // Each day is reached through the calendar, not by adding 86400 seconds, so a 23- or
        // 25-hour day still lands on the right key. A day without a bucket shows 0.
        const auto date = dayStartAdding(calendar, *weekStart, UCAL_DATE, i);
        if (!date)
            continue;
        week.days.append({*date, tokensByDay.value(dayKey(*date, calendar), 0)});
    }
    // A date that could not be computed was skipped above, so a short list means failure. Past
    // this point last() has an element to return.
    if (week.days.size() < 7)
        return std::nullopt;

    week.offset = usedOffset;
    week.startDate = *weekStart;
    week.endDate = week.days.last().date;
    week.currentStreakDays = usage.summary.currentStreakDays;
    week.isCurrentWeek = offset >= 0;
    // A past week does not contain today, so its todayTokens is 0.
    const auto today = std::find_if(week.days.cbegin(), week.days.cend(), [&](const auto& day) {
        return isSameDay(day.date, now, calendar);
    });
    week.todayTokens = today == week.days.cend() ? 0 : today->tokens;
    for (const CodexUsageWeek::Day& day : week.days) {
        week.totalTokens = saturatingAdd(week.totalTokens, day.tokens);
        week.peakTokens = std::max(week.peakTokens, day.tokens);
    }
    return week;
}

// The result is 0 or negative. Whatever cannot be worked out gives 0, which leaves only the
// current week to show.
qint64 oldestWeekOffset(const CodexUsageSnapshot& usage, const icu::Calendar& calendar, double now)
{
    const auto currentWeekStart = startOfWeek(calendar, now);
    if (!currentWeekStart)
        return 0;
    std::optional<double> earliest;
    for (const CodexUsageDay& bucket : usage.dailyUsageBuckets) {
        // A bucket whose key does not parse is ignored here instead of spoiling the whole search.
        if (const auto date = parseDayKey(bucket.startDate, calendar))
            earliest = earliest ? std::min(*earliest, *date) : *date;
    }
    if (!earliest)
        return 0;
    const auto earliestWeekStart = startOfWeek(calendar, *earliest);
    if (!earliestWeekStart)
        return 0;
    CalendarPtr cal = calendarAt(calendar, *earliestWeekStart);
    if (!cal)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    // Counts calendar days from the earliest week's start to the current one's: 21 days make an
    // offset of -3. A negative count means that the earliest bucket lies in a later week, which
    // gives 0.
    const qint64 days = cal->fieldDifference(instantToUDate(*currentWeekStart), UCAL_DATE, status);
    if (U_FAILURE(status) || days < 0)
        return 0;
    return -(days / 7);
}

// Absent, not 0, for an account without buckets, so a caller can tell "nothing stored" from "only
// this week".
std::optional<qint64> oldestWeekOffset(const CodexAccountSnapshot& account,
                                       const icu::Calendar& calendar, double now)
{
    if (!account.hasUsageBuckets())
        return std::nullopt;
    return oldestWeekOffset(*account.usage, calendar, now);
}

// The furthest any account reaches back, so one account's long history opens those weeks for the
// whole dashboard.
qint64 oldestWeekOffset(const CodexDashboardSnapshot& dashboard, const icu::Calendar& calendar,
                        double now)
{
    qint64 oldest = 0;
    for (const CodexAccountSnapshot& account : dashboard.accounts) {
        if (const auto offset = oldestWeekOffset(account, calendar, now))
            oldest = std::min(oldest, *offset);
    }
    return oldest;
}

// With an oldest offset of -3, a request for -10 gives -3, one for -2 stays, and one for 2 gives
// 0.
qint64 clampWeekOffset(const CodexDashboardSnapshot& dashboard, qint64 offset,
                       const icu::Calendar& calendar, double now)
{
    return std::max(oldestWeekOffset(dashboard, calendar, now), std::min<qint64>(offset, 0));
}

std::optional<CodexUsageWeek> usageWeek(const CodexDashboardSnapshot& dashboard, qint64 offset,
                                        const icu::Calendar& calendar, double now)
{
    const auto first = std::find_if(dashboard.accounts.cbegin(), dashboard.accounts.cend(),
                                    [](const auto& account) { return account.hasUsageBuckets(); });
    if (first == dashboard.accounts.cend())
        return std::nullopt;
    // The tokens come from the first account with buckets, but the clamp covers all accounts. A
    // week older than this account's own data is therefore still built, with zeros.
    return usageWeek(*first->usage, clampWeekOffset(dashboard, offset, calendar, now), calendar,
                     now);
}

QString rangeLabel(const CodexUsageWeek& week, const icu::Locale& locale,
                   const icu::Calendar& calendar)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return {};
    const auto formatterFor = [&](const char16_t* skeleton) {
        UErrorCode st = U_ZERO_ERROR;
        const icu::UnicodeString pattern = generator->getBestPattern(skeleton, st);
        auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, st);
        // Without these two calls the formatter would use the locale's default calendar and the
        // process's time zone, and the label could name other days than the week holds.
        formatter->setCalendar(calendar);
        formatter->setTimeZone(calendar.getTimeZone());
        return formatter;
    };
    const auto month = formatterFor(u"MMM");
    const auto day = formatterFor(u"d");
    const auto format = [](const icu::SimpleDateFormat& f, double instant) {
        icu::UnicodeString text;
        f.format(instantToUDate(instant), text);
        return text;
    };
    const icu::UnicodeString m1 = format(*month, week.startDate);
    const icu::UnicodeString m2 = format(*month, week.endDate);
    icu::UnicodeString label = m1;
    label += u' ';
    label += format(*day, week.startDate);
    label += u'\u2013';
    // The second month is named only when it differs: "JUN 15–21", but "JUN 29–JUL 5" in English.
    if (m1 != m2) {
        label += m2;
        label += u' ';
    }
    label += format(*day, week.endDate);
    // Upper case depends on the language, as with the Turkish dotted i, so the locale is passed
    // along.
    return fromIcu(label.toUpper(locale));
}
