/*
 * Builds the accounts, limits, usage and dashboards that the widget tests show or store, and
 * listens for reload signals on the session bus. The builders nest: windows go into limits, and
 * limits and usage into an account. The recorder subscribes when constructed and collects kinds as
 * the event loop delivers them; a marker signal of its own tells it when the earlier ones are in.
 */
#include "WidgetTestSupport.h"

#include "TestWaiting.h"
#include "platform/TimelineReloadSignal.h"
#include "shared/CodexUsageWeek.h"
#include "shared/UserCalendar.h"

#include <QDBusConnection>
#include <QUuid>

CodexLimitWindow limitWindow(const QString& title, qint64 usedPercent,
                             std::optional<double> resetsAt)
{
    return {title.toLower(), title, usedPercent, resetsAt, std::nullopt};
}

CodexLimitSnapshot limitsWith(std::initializer_list<qint64> usedPercents, int resetCredits,
                              double fetchedAt)
{
    CodexLimitSnapshot limits;
    limits.fetchedAt = fetchedAt;
    const QStringList titles{QStringLiteral("5-hour"), QStringLiteral("Weekly"),
                             QStringLiteral("Monthly")};
    for (const qint64 used : usedPercents) {
        // The position picks the title: {30, 60} gives "5-hour" and "Weekly", and a fourth window
        // or later is called "Other".
        limits.windows.append(
            limitWindow(titles.value(limits.windows.size(), QStringLiteral("Other")), used));
    }
    for (int i = 0; i < resetCredits; ++i) {
        // Credit i expires i + 3 days after the fetch, so the first one, counted from 13 March,
        // falls on 16 March.
        limits.resetCredits.append({QStringLiteral("credit-%1").arg(i),
                                    QStringLiteral("Full reset"), fetchedAt + 86400.0 * (i + 3)});
    }
    return limits;
}

CodexAccountSnapshot accountNamed(const QString& name, std::optional<CodexLimitSnapshot> limits,
                                  std::optional<CodexUsageSnapshot> usage)
{
    return {name.toLower(), name, std::nullopt, std::move(limits), std::move(usage), std::nullopt};
}

CodexUsageSnapshot usageReaching(qint64 weeksBack, double now)
{
    const auto calendar = currentCalendar();
    CodexUsageSnapshot usage;
    usage.fetchedAt = now;
    // Both ends count: one week back gives 8 buckets, days 0 to 7.
    for (qint64 day = 0; day <= weeksBack * 7; ++day) {
        std::unique_ptr<icu::Calendar> date(calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        // Steps back by calendar days from a fresh clone; subtracting 86400 seconds could miss or
        // repeat a day when the clocks change.
        date->setTime(instantToUDate(now), status);
        date->add(UCAL_DATE, int32_t(-day), status);
        // Prepending keeps the oldest day first. The totals differ by day: 1000 today, 1007 a week
        // ago.
        usage.dailyUsageBuckets.prepend(
            {dayKey(instantFromUDate(date->getTime(status)), *calendar), 1000 + day});
    }
    usage.summary.currentStreakDays = 4;
    return usage;
}

CodexDashboardSnapshot failingTwoLimitDashboard(double now)
{
    const double fetchedAt = now - 3 * 3600;
    // Takes at most four percentages, because titles and reset times are looked up by the window's
    // index.
    const auto limitsOf = [&](const QString& secondLimit, std::initializer_list<qint64> used) {
        const QStringList titles{QStringLiteral("5-hour"), QStringLiteral("Weekly"),
                                 secondLimit + QStringLiteral(" · 5-hour"),
                                 secondLimit + QStringLiteral(" · Weekly")};
        const double resets[] = {now + 2 * 3600, now + 3 * 86400, now + 4 * 3600, now + 5 * 86400};
        CodexLimitSnapshot limits = limitsWith({}, 2, fetchedAt);
        for (const qint64 percent : used) {
            const qsizetype i = limits.windows.size();
            limits.windows.append(limitWindow(titles.at(i), percent, resets[i]));
        }
        return limits;
    };
    CodexAccountSnapshot ada =
        accountNamed(QStringLiteral("Ada Lovelace"),
                     limitsOf(QStringLiteral("GPT-5.3-Codex-Spark"), {8, 35, 20, 71}));
    ada.limits->plan = QStringLiteral("enterprise Business Premium Annual");
    ada.email = QStringLiteral("ada.lovelace@analytical-engines.example.com");
    ada.errorMessage = QStringLiteral("Codex app server did not answer within 30 seconds.");
    CodexAccountSnapshot work = accountNamed(
        QStringLiteral("Work"),
        limitsOf(QStringLiteral("GPT-5.3-Codex-Spark-Extended-Preview"), {8, 60, 50, 100}));
    work.limits->plan = QStringLiteral("pro");
    work.errorMessage = QStringLiteral("Codex app server: Not signed in. Run `codex login` in this "
                                       "folder first.");
    // The save is 15 seconds old and the limits three hours, so a view that takes the age from the
    // wrong one is found out.
    return {now - 15, {ada, work}, 5};
}

QStringList namesOf(const QList<CodexAccountSnapshot>& accounts)
{
    QStringList names;
    for (const CodexAccountSnapshot& account : accounts)
        names.append(account.name);
    return names;
}

bool ReloadSignalRecorder::sessionBusAvailable()
{
    // The address is checked first, so no connection is tried without one.
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           QDBusConnection::sessionBus().isConnected();
}

ReloadSignalRecorder::ReloadSignalRecorder()
{
    // The empty service name accepts the signal from any sender.
    QDBusConnection::sessionBus().connect(
        QString(), TimelineReloadSignal::kServicePath, TimelineReloadSignal::kInterface,
        TimelineReloadSignal::kReloadSignal, this, SLOT(record(QString)));
}

void ReloadSignalRecorder::record(const QString& kind)
{
    m_kinds.append(kind);
}

QStringList ReloadSignalRecorder::kindsSoFar()
{
    // The unique part keeps a sentinel from an earlier call from ending this wait.
    const QString sentinel = QStringLiteral("sentinel-") + QUuid::createUuid().toString();
    TimelineReloadSignal::send(sentinel);
    waitUntil([&] { return m_kinds.contains(sentinel); });
    QStringList kinds = m_kinds;
    kinds.removeAll(sentinel);
    return kinds;
}
