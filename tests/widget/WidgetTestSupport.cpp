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
        limits.windows.append(
            limitWindow(titles.value(limits.windows.size(), QStringLiteral("Other")), used));
    }
    for (int i = 0; i < resetCredits; ++i) {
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
    for (qint64 day = 0; day <= weeksBack * 7; ++day) {
        std::unique_ptr<icu::Calendar> date(calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        date->setTime(instantToUDate(now), status);
        date->add(UCAL_DATE, int32_t(-day), status);
        usage.dailyUsageBuckets.prepend(
            {dayKey(instantFromUDate(date->getTime(status)), *calendar), 1000 + day});
    }
    usage.summary.currentStreakDays = 4;
    return usage;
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
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
           QDBusConnection::sessionBus().isConnected();
}

ReloadSignalRecorder::ReloadSignalRecorder()
{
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
    const QString sentinel = QStringLiteral("sentinel-") + QUuid::createUuid().toString();
    TimelineReloadSignal::send(sentinel);
    waitUntil([&] { return m_kinds.contains(sentinel); });
    QStringList kinds = m_kinds;
    kinds.removeAll(sentinel);
    return kinds;
}
