/*
 * Turns one status report into the output of each format. formatStatus chooses the form: the bar
 * and text formats are put together from the same short text, status line and tooltip, JSON comes
 * from statusDocument, and Prometheus is passed on. The texts hold times relative to the context's
 * now, so they grow old although the report stays the same. secondsUntilStatusChanges gives the
 * time until the next such change and has to be kept in step with what the texts show.
 */
#include "StatusFormats.h"

#include "PrometheusFormat.h"
#include "shared/BlockText.h"
#include "shared/BrandRgb.h"
#include "shared/CodexUsageWeek.h"
#include "shared/Instant.h"
#include "shared/LocalizedText.h"
#include "shared/OutsideText.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Stands in for both the short text and the status line when the report has no lowest account.
const QString kNothing = QStringLiteral("—");

// waybar renders its text and tooltip as Pango markup.
QString pangoEscaped(const QString& text)
{
    // The ampersand goes first, because the other two replacements add ampersands of their own. In
    // the reverse order "<" would end as "&amp;lt;".
    QString escaped = text;
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    return escaped;
}

QString leftText(qint64 remainingPercent)
{
    return QString::number(remainingPercent) + QStringLiteral("% left");
}

// Empty for a window without a reset time. The callers test for that themselves, so that no comma
// or empty brackets are left behind.
QString resetsText(const CodexLimitWindow& window, const StatusContext& context)
{
    if (!window.resetsAt)
        return {};
    return QStringLiteral("resets ") +
           relativeTimeText(*window.resetsAt, context.now, context.locale);
}

QString creditsText(qint64 count)
{
    return countedText(count, QStringLiteral("reset credit"), QStringLiteral("reset credits"));
}

// The account must have limits and a block, as both are dereferenced unchecked.
QString accountBlockText(const CodexAccountSnapshot& account, const StatusContext& context)
{
    return blockText(*account.limits->blocked, context.now, context.calendar);
}

// Builds the name, a colon, the block and the windows, then the credits and the error, each part
// only when there is one. Two windows read like "Work: Short 37% left, Weekly 80% left" before the
// credits; an account with an error and no limits is just its name and the error.
QString accountTooltipLine(const CodexAccountSnapshot& account, const StatusContext& context)
{
    QString line = account.displayName();
    QStringList windows;
    if (account.limits) {
        for (const CodexLimitWindow& window : account.limits->windows) {
            QString text = window.title + u' ' + leftText(remainingPercent(window));
            if (window.resetsAt)
                text += QStringLiteral(" (") + resetsText(window, context) + u')';
            windows.append(text);
        }
    }
    // The block comes ahead of the windows, since it decides whether the account can be used
    // whatever they have left. With neither, the colon is left out too.
    QStringList limits;
    if (account.limits && account.limits->blocked)
        limits.append(accountBlockText(account, context));
    if (!windows.isEmpty())
        limits.append(windows.join(QStringLiteral(", ")));
    if (!limits.isEmpty())
        line += QStringLiteral(": ") + limits.join(QStringLiteral(" · "));
    if (account.limits)
        line += QStringLiteral(" · ") + creditsText(account.limits->resetCreditTotal());
    if (account.errorMessage)
        line += QStringLiteral(" · ") + *account.errorMessage;
    return line;
}

// "#RRGGBB"; no QColor, so the command line needs no QtGui.
QString classColour(StatusClass statusClass)
{
    // The starting value is the colour for Stale and Empty, whose cases assign nothing.
    quint32 rgb = 0x8A8FA8;
    switch (statusClass) {
    case StatusClass::Ok:
        rgb = Palette::kPeriwinkleRgb;
        break;
    case StatusClass::Warning:
        rgb = Palette::kAmberRgb;
        break;
    case StatusClass::Critical:
        rgb = Palette::kCoralRgb;
        break;
    case StatusClass::Stale:
    case StatusClass::Empty:
        break;
    }
    // Converting to hexadecimal drops leading zeros, so the digits are padded to six: 0x00AB12
    // gives "ab12" and ends as "#00AB12".
    return u'#' + QString::number(rgb, 16).rightJustified(6, u'0').toUpper();
}

QString shortText(const StatusReport& report)
{
    return report.lowest ? leftText(report.lowest->remainingPercent) : kNothing;
}

// Converted to UTC, so the text does not depend on the time zone of the machine. An absent instant
// becomes a JSON null.
QJsonValue isoDate(std::optional<double> instant)
{
    if (!instant)
        return QJsonValue::Null;
    return instantToDateTime(*instant).toUTC().toString(Qt::ISODate);
}

QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalInteger(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The forecast is passed in because it is looked up by account id, which a window does not carry.
QJsonObject windowDocument(const CodexLimitWindow& window, std::optional<double> runsOutAt)
{
    return {
        {"id", window.id},
        {"title", window.title},
        {"usedPercent", window.usedPercent},
        {"remainingPercent", remainingPercent(window)},
        {"durationMinutes", optionalInteger(window.durationMinutes)},
        {"resetsAt", isoDate(window.resetsAt)},
        {"runsOutAt", isoDate(runsOutAt)},
    };
}

// Null means not blocked. A block without a known end is still an object, with a null "until".
QJsonValue blockDocument(const std::optional<CodexAccountBlock>& block)
{
    if (!block)
        return QJsonValue::Null;
    return QJsonObject{{"reason", blockReasonKey(block->reason)}, {"until", isoDate(block->until)}};
}

// The same keys are written whatever is stored, so a reader need not test for them: without limits
// the plan, block and balance are null, the lists are empty and the credit count is 0.
QJsonObject accountDocument(const CodexAccountSnapshot& account, const StatusReport& report,
                            const StatusContext& context)
{
    QJsonArray windows;
    QJsonArray credits;
    qint64 creditCount = 0;
    if (account.limits) {
        for (const CodexLimitWindow& window : account.limits->windows)
            windows.append(windowDocument(
                window, report.paceReadings.forecast(account.id, window, context.now)));
        for (const CodexResetCredit& credit : account.limits->resetCredits) {
            credits.append(QJsonObject{{"id", credit.id},
                                       {"title", credit.title},
                                       {"expiresAt", isoDate(credit.expiresAt)}});
        }
        // Taken from the limits' own total and not from the length of the list written beside it.
        creditCount = account.limits->resetCreditTotal();
    }
    // Null says that no usage is stored, which differs from an object whose counts are 0.
    QJsonValue usage = QJsonValue::Null;
    if (account.usage) {
        const auto week = usageWeek(*account.usage, 0, context.calendar, context.now);
        usage = QJsonObject{{"todayTokens", week ? week->todayTokens : 0},
                            {"weekTokens", week ? week->totalTokens : 0}};
    }
    return {
        {"id", account.id},
        {"name", account.displayName()},
        {"email", optionalText(account.email)},
        {"plan", optionalText(account.limits ? account.limits->plan : std::nullopt)},
        {"error", optionalText(account.errorMessage)},
        {"blocked", blockDocument(account.limits ? account.limits->blocked : std::nullopt)},
        {"windows", windows},
        {"resetCredits", QJsonObject{{"count", creditCount}, {"credits", credits}}},
        {"creditBalance",
         optionalText(account.limits ? account.limits->creditBalance : std::nullopt)},
        {"usage", usage},
    };
}

// Compact output has no line breaks inside, so each document is one line and a program following
// the output can read it line by line.
QByteArray jsonLine(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

// Names the account that decides the status, then why. A window reads like "37% left · Work ·
// Weekly, resets" and the time; for a blocked account the block's text takes the place of the
// window.
QString statusLine(const StatusReport& report, const StatusContext& context)
{
    if (!report.lowest)
        return kNothing;
    const CodexAccountSnapshot& account = lowestAccount(report);
    QString line =
        shortText(report) + QStringLiteral(" · ") + account.displayName() + QStringLiteral(" · ");
    if (account.limits->blocked)
        return line + accountBlockText(account, context);
    // Reached only when the account is not blocked. The dereference relies on the lowest entry
    // then naming a window.
    const CodexLimitWindow& window = *lowestWindow(report);
    line += window.title;
    if (window.resetsAt)
        line += QStringLiteral(", ") + resetsText(window, context);
    return line;
}

QString statusTooltip(const StatusReport& report, const StatusContext& context)
{
    if (!report.dashboard || report.dashboard->accounts.isEmpty())
        return QStringLiteral("No limits stored yet");
    QStringList lines;
    // Names, titles and errors come from outside: one line each, nothing a terminal or a bar
    // would act on.
    for (const CodexAccountSnapshot& account : report.dashboard->accounts)
        lines.append(oneLineText(accountTooltipLine(account, context)));
    // The age appears only once the report is stale, and secondsUntilStatusChanges counts it under
    // the matching condition.
    if (report.statusClass == StatusClass::Stale) {
        lines.append(QStringLiteral("Updated ") +
                     relativeTimeText(report.dashboard->updatedAt, context.now, context.locale));
    }
    return lines.join(u'\n');
}

// Without a dashboard the document keeps its shape, with a null "updatedAt" and an empty list of
// accounts.
QJsonObject statusDocument(const StatusReport& report, const StatusContext& context)
{
    QJsonValue lowest = QJsonValue::Null;
    if (report.lowest) {
        lowest = QJsonObject{{"accountId", report.lowest->accountId},
                             {"windowId", optionalText(report.lowest->windowId)},
                             {"remainingPercent", report.lowest->remainingPercent}};
    }
    QJsonArray accounts;
    if (report.dashboard) {
        for (const CodexAccountSnapshot& account : report.dashboard->accounts)
            accounts.append(accountDocument(account, report, context));
    }
    return {
        {"updatedAt",
         isoDate(report.dashboard ? std::optional(report.dashboard->updatedAt) : std::nullopt)},
        {"class", statusClassName(report.statusClass)},
        {"lowest", lowest},
        {"accounts", accounts},
    };
}

QByteArray formatStatus(const StatusReport& report, StatusFormat format,
                        const StatusContext& context)
{
    switch (format) {
    case StatusFormat::Text:
        return oneLineText(statusLine(report, context)).toUtf8() + '\n';
    case StatusFormat::Waybar: {
        const QString className = statusClassName(report.statusClass);
        // Only the tooltip is escaped, as it carries names and errors from outside; the short text
        // is a number with fixed words, or the dash. Without a lowest account the percentage is 0,
        // and the class is what tells this from an account with nothing left.
        return jsonLine({
            {"text", shortText(report)},
            {"percentage", report.lowest ? report.lowest->remainingPercent : 0},
            {"class", className},
            {"alt", className},
            {"tooltip", pangoEscaped(statusTooltip(report, context))},
        });
    }
    case StatusFormat::I3blocks:
        // i3blocks reads the full text, the short text and the colour by their line. The full text
        // is therefore forced onto one line, or a line break in a name would move the other two.
        return (oneLineText(statusLine(report, context)) + u'\n' + shortText(report) + u'\n' +
                classColour(report.statusClass) + u'\n')
            .toUtf8();
    case StatusFormat::Json:
        return jsonLine(statusDocument(report, context));
    case StatusFormat::Prometheus:
        return prometheusMetrics(report, context);
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return {};
}

// The shortest wait until a shown text would read differently, or nothing when time alone changes
// none. If a reset text changes in 40 seconds and a block ends in 25, the result is 25.
std::optional<double> secondsUntilStatusChanges(const StatusReport& report, double now)
{
    if (!report.dashboard)
        return std::nullopt;
    std::optional<double> soonest;
    // Keeps the smaller of the waits offered so far; the first one is taken as it is.
    const auto consider = [&](double seconds) {
        if (!soonest || seconds < *soonest)
            soonest = seconds;
    };
    for (const CodexAccountSnapshot& account : report.dashboard->accounts) {
        if (!account.limits)
            continue;
        for (const CodexLimitWindow& window : account.limits->windows) {
            if (window.resetsAt)
                consider(secondsUntilRelativeTimeChanges(*window.resetsAt, now));
        }
        // A block's end leaves its text when it passes.
        if (const auto& block = account.limits->blocked;
            block && block->until && *block->until > now)
            consider(*block->until - now);
    }
    // Up to the stale moment the next change is the turn to stale itself, so 30 seconds before it
    // the wait is at most 30. After that the tooltip shows the age of the dashboard, and the wait
    // is for that text to change.
    if (report.lowest && report.staleAt) {
        if (now <= *report.staleAt)
            consider(*report.staleAt - now);
        else
            consider(secondsUntilRelativeTimeChanges(report.dashboard->updatedAt, now));
    }
    return soonest;
}
