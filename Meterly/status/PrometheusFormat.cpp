/*
 * Sorts the report's values into one family per metric while walking the accounts, then writes the
 * families as text. The two steps are separate because the format keeps the lines of a metric
 * together, while the walk meets several metrics for each account. A reset, forecast or credit
 * expiry that is absent adds no sample, so it cannot be mistaken for a time of 0. Without a
 * dashboard the output holds the HELP and TYPE lines alone.
 */
#include "PrometheusFormat.h"

#include "shared/CodexUsageWeek.h"
#include "shared/Instant.h"

#include <QList>
#include <QString>

#include <cmath>
#include <optional>
#include <utility>

namespace {

struct Label {
    const char* name;
    QString value;
};
using Labels = QList<Label>;

struct Sample {
    Labels labels;
    double value = 0;
};

// The name and help pointers are not owned; the string literals given below outlive the family.
struct Family {
    const char* name;
    const char* help;
    QList<Sample> samples;
};

// The exposition format escapes a backslash, a double quote and a line feed in label values.
QString escaped(const QString& value)
{
    // One pass over the characters, so a backslash added for a quote is not escaped a second time:
    // a"b becomes a\"b.
    QString text;
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'"')
            text += QStringLiteral("\\\"");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else
            text += c;
    }
    return text;
}

QString number(double value)
{
    // Whole values print without a fraction, 1.0 as 1, and the bound keeps the cast within qint64.
    // An infinity fails the bound and a NaN fails the first comparison, so neither is cast.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    // Fifteen significant digits leave out the binary rounding of a double, so 0.37 prints as
    // 0.37.
    return QString::number(value, 'g', 15);
}

// Stored instants count from a reference date; adding the Unix time of that date gives seconds
// since 1970.
double unixSeconds(double instant)
{
    return instant + kReferenceDateUnixSeconds;
}

// The id keeps the series of two accounts apart when both show the same name.
Labels accountLabels(const CodexAccountSnapshot& account)
{
    return {{"account", account.displayName()}, {"account_id", account.id}};
}

// The window's labels follow the account's, so the series of one account can be matched across
// metrics by the labels they share.
Labels windowLabels(const CodexAccountSnapshot& account, const CodexLimitWindow& window)
{
    return accountLabels(account) + Labels{{"window", window.id}, {"title", window.title}};
}

void write(QString& text, const Family& family)
{
    // Written even when the family has no samples, so each metric is declared in each output.
    text += QStringLiteral("# HELP %1 %2\n# TYPE %1 gauge\n")
                .arg(QLatin1String(family.name), QLatin1String(family.help));
    for (const Sample& sample : family.samples) {
        text += QLatin1String(family.name);
        // A sample without labels, as the dashboard's update time has, is written without braces:
        // the name, a space and the value.
        if (!sample.labels.isEmpty()) {
            QStringList labels;
            for (const Label& label : sample.labels)
                labels.append(QLatin1String(label.name) + QStringLiteral("=\"") +
                              escaped(label.value) + u'"');
            text += u'{' + labels.join(u',') + u'}';
        }
        text += u' ' + number(sample.value) + u'\n';
    }
}

} // namespace

QByteArray prometheusMetrics(const StatusReport& report, const StatusContext& context)
{
    Family remaining{"meterly_window_remaining_ratio",
                     "Share of the rate-limit window that is left, from 0 to 1.",
                     {}};
    Family resets{"meterly_window_resets_at_timestamp_seconds", "When the window resets.", {}};
    Family runsOut{"meterly_window_runs_out_at_timestamp_seconds",
                   "When the window runs out at the recent pace, if before it resets.",
                   {}};
    Family blocked{"meterly_account_blocked",
                   "1 while the server says the account may not be used, else 0.",
                   {}};
    Family credits{"meterly_reset_credits", "Reset credits the account holds.", {}};
    Family creditExpiry{"meterly_reset_credit_next_expiry_timestamp_seconds",
                        "When the account's first reset credit expires.",
                        {}};
    Family refreshOk{
        "meterly_account_refresh_ok", "1 when the account's last read succeeded, else 0.", {}};
    Family updated{
        "meterly_dashboard_updated_timestamp_seconds", "When Meterly last stored the limits.", {}};
    Family usage{"meterly_usage_tokens", "Tokens used today and this week.", {}};

    if (report.dashboard) {
        updated.samples.append({{}, unixSeconds(report.dashboard->updatedAt)});
        for (const CodexAccountSnapshot& account : report.dashboard->accounts) {
            refreshOk.samples.append({accountLabels(account), account.errorMessage ? 0.0 : 1.0});
            if (const auto& limits = account.limits) {
                for (const CodexLimitWindow& window : limits->windows) {
                    const Labels labels = windowLabels(account, window);
                    // The metric is a ratio, so 37 percent left is stored as 0.37.
                    remaining.samples.append({labels, double(remainingPercent(window)) / 100});
                    if (window.resetsAt)
                        resets.samples.append({labels, unixSeconds(*window.resetsAt)});
                    // The forecast depends on the recent pace readings of this account and window
                    // and may be empty, which leaves the window out of this metric.
                    if (const auto runsOutAt =
                            report.paceReadings.forecast(account.id, window, context.now))
                        runsOut.samples.append({labels, unixSeconds(*runsOutAt)});
                }
                // Inside the check for limits, so an account without them has no sample here,
                // rather than a 0 that would read as not blocked.
                blocked.samples.append({accountLabels(account), limits->blocked ? 1.0 : 0.0});
                credits.samples.append(
                    {accountLabels(account), double(limits->resetCreditTotal())});
                // The credits are listed in expiry order.
                if (!limits->resetCredits.isEmpty() && limits->resetCredits.first().expiresAt)
                    creditExpiry.samples.append(
                        {accountLabels(account),
                         unixSeconds(*limits->resetCredits.first().expiresAt)});
            }
            if (account.usage) {
                const auto week = usageWeek(*account.usage, 0, context.calendar, context.now);
                const auto period = [&](const char* name, qint64 tokens) {
                    usage.samples.append(
                        {accountLabels(account) + Labels{{"period", QString::fromLatin1(name)}},
                         double(tokens)});
                };
                // Both periods are written once usage is stored; when no week can be made from it,
                // they are 0.
                period("today", week ? week->todayTokens : 0);
                period("week", week ? week->totalTokens : 0);
            }
        }
    }

    // The order of this list is the order of the output. A family missing from it would be filled
    // but not written.
    QString text;
    for (const Family* family : {&remaining, &resets, &runsOut, &blocked, &credits, &creditExpiry,
                                 &refreshOk, &updated, &usage})
        write(text, *family);
    return text.toUtf8();
}
