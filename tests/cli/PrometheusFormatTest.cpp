// `meterly status --format prometheus` as Prometheus' own client library parses it: two accounts,
// a blocked one, names that need escaping, and nothing stored at all.

#include "status/PrometheusFormat.h"
#include "CliTestSupport.h"
#include "shared/Instant.h"
#include "shared/UserCalendar.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Instants in this file count seconds from the reference date, not from 1970, so the first test
// adds kReferenceDateUnixSeconds before it compares exported timestamps.
const double kNow = 800000000;

// A failed parse and a valid text without samples both leave `samples` empty; `ok` tells them
// apart.
struct Parsed {
    bool ok = false;
    QJsonArray samples;
};

// Feeds the text to the parser script on standard input and reads the samples back as a JSON
// array. On failure the script's own error text goes into the test report.
Parsed parsed(const QByteArray& text)
{
    QProcess parser;
    parser.start("/usr/bin/python3", {PROMETHEUS_PARSER});
    parser.write(text);
    // Ends the script's input once the bytes are written; a script that reads to the end would
    // otherwise wait until the 30-second limit.
    parser.closeWriteChannel();
    if (!parser.waitForFinished(30000) || parser.exitCode() != 0) {
        ADD_FAILURE() << parser.readAllStandardError().toStdString();
        return {};
    }
    return {true, QJsonDocument::fromJson(parser.readAllStandardOutput()).array()};
}

QByteArray metrics(const std::optional<CodexDashboardSnapshot>& dashboard)
{
    const StatusReport report = makeStatusReport(dashboard, std::nullopt, kNow, 5);
    const auto calendar = currentCalendar();
    return prometheusMetrics(report, {kNow, currentLocale(), *calendar});
}

// The value of the one sample with this name whose labels include `labels`.
std::optional<double> valueOf(const QJsonArray& samples, const QString& name,
                              const QJsonObject& labels = {})
{
    // Stays empty when no sample matches, so a test can tell a missing metric from one that is
    // zero.
    std::optional<double> found;
    for (const QJsonValue& sample : samples) {
        if (sample["name"].toString() != name)
            continue;
        const QJsonObject has = sample["labels"].toObject();
        bool matches = true;
        // An absent label yields an undefined value, which equals no string, so a sample lacking a
        // wanted label does not match.
        for (auto it = labels.begin(); it != labels.end(); ++it)
            matches = matches && has.value(it.key()) == it.value();
        if (!matches)
            continue;
        EXPECT_FALSE(found) << "two samples of " << name.toStdString();
        found = sample["value"].toDouble();
    }
    return found;
}

TEST(CliPrometheus, ParsesWithTheOfficialParser)
{
    // Holds a quote, a backslash and a line feed, the characters the text format escapes in label
    // values.
    const QString hostile = "a\"b\\c\nd";
    auto work =
        accountOf("w", "Work",
                  {windowOf("primary", 25, kNow + 1800), windowOf("secondary", 60, std::nullopt)});
    // One credit is listed while the count says 3; the export must give the count, not the length
    // of the list.
    work.limits->resetCredits = {{"r1", "Reset", kNow + 7200, "c1"}};
    work.limits->resetCreditCount = 3;
    work.usage = CodexUsageSnapshot{kNow, {}, {}};
    auto odd = accountOf("o", hostile, {windowOf("primary", 100, kNow + 60)});
    odd.limits->blocked = CodexAccountBlock{CodexBlockReason::LimitReached, kNow + 60};
    odd.errorMessage = "Sign in again.";
    const QByteArray text = metrics(CodexDashboardSnapshot{kNow - 30, {work, odd}});
    ASSERT_TRUE(text.endsWith('\n'));
    EXPECT_FALSE(text.contains("someone@example.com"));

    const Parsed result = parsed(text);
    ASSERT_TRUE(result.ok);
    const QJsonArray& s = result.samples;
    const double unixNow = kNow + kReferenceDateUnixSeconds;
    const QJsonObject workPrimary{
        {"account", "Work"}, {"account_id", "w"}, {"window", "primary"}, {"title", "5-hour"}};
    // The metric is a ratio, not a percentage: 25 % used leaves (100 - 25) / 100 = 0.75.
    EXPECT_EQ(valueOf(s, "meterly_window_remaining_ratio", workPrimary), 0.75);
    // The window label alone is enough because the other account has no secondary window; a second
    // match would fail inside valueOf().
    EXPECT_EQ(valueOf(s, "meterly_window_remaining_ratio", {{"window", "secondary"}}), 0.4);
    EXPECT_EQ(valueOf(s, "meterly_window_resets_at_timestamp_seconds", workPrimary),
              unixNow + 1800);
    // A window without a reset time has none.
    EXPECT_EQ(valueOf(s, "meterly_window_resets_at_timestamp_seconds", {{"window", "secondary"}}),
              std::nullopt);
    EXPECT_EQ(valueOf(s, "meterly_reset_credits", {{"account_id", "w"}}), 3);
    EXPECT_EQ(
        valueOf(s, "meterly_reset_credit_next_expiry_timestamp_seconds", {{"account_id", "w"}}),
        unixNow + 7200);
    EXPECT_EQ(valueOf(s, "meterly_account_blocked", {{"account_id", "w"}}), 0);
    EXPECT_EQ(valueOf(s, "meterly_account_refresh_ok", {{"account_id", "w"}}), 1);
    // Usage that was read but holds no days counts as 0 tokens instead of leaving the sample out.
    EXPECT_EQ(valueOf(s, "meterly_usage_tokens", {{"account_id", "w"}, {"period", "today"}}), 0);
    EXPECT_EQ(valueOf(s, "meterly_usage_tokens", {{"account_id", "w"}, {"period", "week"}}), 0);
    // The time is that of the stored dashboard, 30 seconds before the report was made.
    EXPECT_EQ(valueOf(s, "meterly_dashboard_updated_timestamp_seconds"), unixNow - 30);

    // The hostile name comes back whole.
    EXPECT_EQ(valueOf(s, "meterly_account_blocked", {{"account", hostile}, {"account_id", "o"}}),
              1);
    EXPECT_EQ(valueOf(s, "meterly_account_refresh_ok", {{"account_id", "o"}}), 0);
    // A window that is used up still has its sample, with the value 0.
    EXPECT_EQ(valueOf(s, "meterly_window_remaining_ratio", {{"account_id", "o"}}), 0);
}

// Without a dashboard the families are still declared by their TYPE lines, but no sample follows
// them.
TEST(CliPrometheus, NothingStoredIsStillValid)
{
    const QByteArray text = metrics(std::nullopt);
    ASSERT_TRUE(text.endsWith('\n'));
    const Parsed result = parsed(text);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.samples.isEmpty());
    EXPECT_TRUE(text.contains("# TYPE meterly_window_remaining_ratio gauge\n"));
}

} // namespace
