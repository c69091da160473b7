/*
 * Turns counts, relative times and dates into text for a locale through ICU. Formatters come from
 * thread_local caches that own them, so they need no lock but must stay on their thread and must
 * not be deleted by callers. Date functions choose a format and pass it to formatDate(), which
 * sets the calendar anew each time. relativeTimeText() and secondsUntilRelativeTimeChanges() share
 * one unit table, so the delay fits the text on show; change them together. If a formatter cannot
 * be built, date and relative texts are empty.
 */
#include "LocalizedText.h"

#include "shared/IcuText.h"
#include "shared/Instant.h"
#include "shared/UserCalendar.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>

namespace {

// ICU formatters take long to build and panels format hundreds of texts, so each thread keeps one
// per locale (and style).
template <typename Formatter>
using FormatterCache = std::map<std::string, std::unique_ptr<Formatter>>;

// Runs make only on a miss. A null result is stored too, so a failed build is not tried again on
// that thread and callers have to handle null.
template <typename Formatter, typename Make>
Formatter* cached(FormatterCache<Formatter>& cache, const std::string& key, Make make)
{
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, make()).first;
    return found->second.get();
}

const icu::number::LocalizedNumberFormatter& numberFormatter(const icu::Locale& locale,
                                                             int maxFractionDigits)
{
    thread_local FormatterCache<icu::number::LocalizedNumberFormatter> cache;
    // The digit count takes one character of the key, as in "en_US/1", so it must lie within 0 to
    // 9.
    const std::string key = std::string(locale.getName()) + '/' + char('0' + maxFractionDigits);
    return *cached(cache, key, [&] {
        return std::make_unique<icu::number::LocalizedNumberFormatter>(
            icu::number::NumberFormatter::withLocale(locale).precision(
                icu::number::Precision::maxFraction(maxFractionDigits)));
    });
}

QString formatNumber(double value, const icu::Locale& locale, int maxFractionDigits)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        numberFormatter(locale, maxFractionDigits).formatDouble(value, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(text) : QString();
}

QString formatDate(icu::DateFormat* format, double instant, const icu::Calendar& calendar)
{
    if (!format)
        return {};
    // The cached format still holds the calendar of its last use, so without this line a text
    // could come out in another time zone. ICU copies the calendar, and the caller keeps its own.
    format->setCalendar(calendar);
    icu::UnicodeString text;
    format->format(instantToUDate(instant), text);
    return fromIcu(text);
}

icu::DateFormat* styledFormat(const icu::Locale& locale, icu::DateFormat::EStyle dateStyle,
                              icu::DateFormat::EStyle timeStyle)
{
    thread_local FormatterCache<icu::DateFormat> cache;
    // Both styles belong in the key, since a date-only and a date-and-time format for one locale
    // differ.
    const std::string key = std::string(locale.getName()) + '/' + std::to_string(dateStyle) + '/' +
                            std::to_string(timeStyle);
    return cached(cache, key, [&] {
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
    });
}

// The locale's pattern for a skeleton such as "MMMd".
icu::DateFormat* skeletonFormat(const icu::Locale& locale, const char16_t* skeleton)
{
    thread_local FormatterCache<icu::DateFormat> cache;
    const std::string key =
        std::string(locale.getName()) + '/' + QString::fromUtf16(skeleton).toStdString();
    return cached(cache, key, [&]() -> std::unique_ptr<icu::DateFormat> {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(locale, status));
        if (U_FAILURE(status))
            return nullptr;
        // The skeleton only names the wanted fields; the generator supplies the locale's order and
        // punctuation. ICU calls do nothing once status holds a failure, so the one check below
        // covers this step and the next.
        const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
        auto format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
        return U_SUCCESS(status) ? std::move(format) : nullptr;
    });
}

const icu::RelativeDateTimeFormatter* relativeFormatter(const icu::Locale& locale)
{
    thread_local FormatterCache<icu::RelativeDateTimeFormatter> cache;
    return cached(cache, locale.getName(),
                  [&]() -> std::unique_ptr<icu::RelativeDateTimeFormatter> {
                      UErrorCode status = U_ZERO_ERROR;
                      // The null number format makes ICU use the locale's default.
                      auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(
                          locale, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
                      return U_SUCCESS(status) ? std::move(formatter) : nullptr;
                  });
}

} // namespace

QString formatTokenCount(qint64 count, const icu::Locale& locale)
{
    // Negative counts are shown as 0.
    if (count < 1000)
        return integerText(std::max<qint64>(count, 0), locale);
    const auto [divisor, suffix] = count < 1'000'000       ? std::pair(1e3, QLatin1Char('K'))
                                   : count < 1'000'000'000 ? std::pair(1e6, QLatin1Char('M'))
                                                           : std::pair(1e9, QLatin1Char('B'));
    const double quotient = double(count) / divisor;
    // One decimal is kept below 10 and none from there on: 1234 gives "1.2K" and 12345 gives "12K"
    // in English.
    QString number = formatNumber(quotient, locale, quotient < 10 ? 1 : 0);
    if (number.isEmpty())
        number = QString::asprintf("%.1f", quotient);
    return number + suffix;
}

QString integerText(qint64 value, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        numberFormatter(locale, 0).formatInt(value, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(text) : QString::number(value);
}

QString countedText(qint64 count, const QString& one, const QString& other)
{
    UErrorCode status = U_ZERO_ERROR;
    // Built once and shared by all threads. The rules are English whatever the user's locale,
    // matching the two word forms taken: 1 selects `one`, while 0 and 2 select `other`. If the
    // rules cannot be built, `other` is used.
    static const std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale::getEnglish(), status));
    const bool singular = rules && rules->select(double(count)) == icu::UnicodeString(u"one");
    return QString::number(count) + u' ' + (singular ? one : other);
}

namespace {

struct RelativeUnit {
    URelativeDateTimeUnit unit;
    double seconds;
    // The distance from which this unit is used: where the smaller unit would round to 60 (or
    // 24 hours); "now" below one second.
    double from;
};

// Rows must stay in rising order of `from`, because relativeUnitIndex() stops at the first one not
// reached.
constexpr RelativeUnit kRelativeUnits[] = {
    {UDAT_REL_UNIT_SECOND, 1, 1},
    {UDAT_REL_UNIT_MINUTE, 60, 59.5},
    {UDAT_REL_UNIT_HOUR, 3600, 59.5 * 60},
    {UDAT_REL_UNIT_DAY, 86400, 23.5 * 3600},
};

// The index of the unit a distance (at least one second) is told in.
std::size_t relativeUnitIndex(double distance)
{
    std::size_t index = 0;
    // 59.4 seconds stays in seconds and 59.5 moves to minutes. Days are the last row, so any
    // longer distance is told in days.
    while (index + 1 < std::size(kRelativeUnits) && distance >= kRelativeUnits[index + 1].from)
        ++index;
    return index;
}

} // namespace

QString relativeTimeText(double instant, double now, const icu::Locale& locale)
{
    const icu::RelativeDateTimeFormatter* formatter = relativeFormatter(locale);
    if (!formatter)
        return {};
    const double seconds = instant - now;
    const double distance = std::abs(seconds);
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text;
    if (distance < 1) {
        formatter->format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, text, status);
    } else {
        const RelativeUnit& unit = kRelativeUnits[relativeUnitIndex(distance)];
        // Halves round up, as people read "1 hr. 30 min." as "2 hr.".
        const double count = std::max(1.0, std::floor(distance / unit.seconds + 0.5));
        // The sign selects past or future wording. formatNumeric() keeps the number, where
        // format() could answer with a word such as "yesterday".
        formatter->formatNumeric(seconds < 0 ? -count : count, unit.unit, text, status);
    }
    return U_SUCCESS(status) ? fromIcu(text) : QString();
}

// Tells a caller how long the text from relativeTimeText() stays correct, assuming `now` moves
// forward and the instant stays fixed.
double secondsUntilRelativeTimeChanges(double instant, double now)
{
    const double seconds = instant - now;
    const double distance = std::abs(seconds);
    if (distance < 1)
        return seconds + 1;
    const std::size_t index = relativeUnitIndex(distance);
    const RelativeUnit& unit = kRelativeUnits[index];
    // The text changes where the count rounds differently (halfway between whole units) and
    // where the unit changes.
    const double half = unit.seconds / 2;
    // The nearest rounding point at or below the distance. For 200 seconds, told in minutes, it is
    // floor(170 / 60) * 60 + 30 = 150.
    const double lowerHalfway = std::floor((distance - half) / unit.seconds) * unit.seconds + half;
    // A future instant comes closer, so the text changes at the lower point: 200 seconds ahead
    // gives 50. At 70 seconds the minute row's start, 59.5, comes before the halfway point 30,
    // which gives 10.5.
    if (seconds > 0)
        return distance - std::max(lowerHalfway, unit.from);
    // A past instant moves away, so the next point above counts: 200 seconds ago gives 210 - 200 =
    // 10.
    double upperHalfway = lowerHalfway + unit.seconds;
    if (index + 1 < std::size(kRelativeUnits))
        upperHalfway = std::min(upperHalfway, kRelativeUnits[index + 1].from);
    return upperHalfway - distance;
}

QString abbreviatedDateText(double instant, const icu::Calendar& calendar,
                            const icu::Locale& locale)
{
    return formatDate(styledFormat(locale, icu::DateFormat::kMedium, icu::DateFormat::kNone),
                      instant, calendar);
}

QString completeDateText(double instant, const icu::Calendar& calendar, const icu::Locale& locale)
{
    return formatDate(styledFormat(locale, icu::DateFormat::kFull, icu::DateFormat::kNone), instant,
                      calendar);
}

QString completeDateTimeText(double instant, const icu::Calendar& calendar,
                             const icu::Locale& locale)
{
    return formatDate(styledFormat(locale, icu::DateFormat::kFull, icu::DateFormat::kShort),
                      instant, calendar);
}

QString shortMonthDayText(double instant, const icu::Calendar& calendar, const icu::Locale& locale)
{
    return formatDate(skeletonFormat(locale, u"MMMd"), instant, calendar);
}

QString timeOfDayText(double instant, double now, const icu::Calendar& calendar,
                      const icu::Locale& locale)
{
    // The calendar is passed along so that "same day" is judged by the same calendar that formats
    // the text.
    if (isSameDay(instant, now, calendar))
        return formatDate(styledFormat(locale, icu::DateFormat::kNone, icu::DateFormat::kShort),
                          instant, calendar);
    // Another day needs the weekday as well. The j stands for the locale's preferred hour format,
    // so 12-hour or 24-hour time follows the locale.
    return formatDate(skeletonFormat(locale, u"EEEjmm"), instant, calendar);
}
