#pragma once
// Accounts, dashboards, a fixed clock and a session-bus recorder for the widget tests.

#include "FixedClock.h"
#include "shared/DashboardSnapshot.h"

#include <QObject>
#include <QStringList>

#include <initializer_list>
#include <optional>

// Wednesday 13 March 2024, 12:00 UTC.
inline constexpr double kFixedNow = 732024000;

CodexLimitWindow limitWindow(const QString& title, qint64 usedPercent,
                             std::optional<double> resetsAt = std::nullopt);
CodexLimitSnapshot limitsWith(std::initializer_list<qint64> usedPercents, int resetCredits = 0,
                              double fetchedAt = kFixedNow);
CodexAccountSnapshot accountNamed(const QString& name,
                                  std::optional<CodexLimitSnapshot> limits = std::nullopt,
                                  std::optional<CodexUsageSnapshot> usage = std::nullopt);
// Daily buckets from today back to the same weekday `weeksBack` weeks before `now`, in the
// user's current calendar: the usage's oldest week offset is −weeksBack.
CodexUsageSnapshot usageReaching(qint64 weeksBack, double now = kFixedNow);
QStringList namesOf(const QList<CodexAccountSnapshot>& accounts);

// Two accounts whose reads have failed for three hours, each with two limits of a 5-hour and a
// weekly window under long titles. "Ada Lovelace" (plan "Enterprise Business Premium Annual",
// 92/65/80/29 % left) binds only in the second limit's weekly window; "Work" (92/40/50/0 % left)
// has one window used up. Saved 15 seconds before `now` at a 5-minute refresh interval.
CodexDashboardSnapshot failingTwoLimitDashboard(double now = kFixedNow);

// Records the ReloadTimelines signals of the session bus.
class ReloadSignalRecorder final : public QObject {
    Q_OBJECT
public:
    static bool sessionBusAvailable();

    ReloadSignalRecorder();

    // The kinds received until a sentinel sent now comes back: the bus keeps a sender's order,
    // so every signal sent before this call is in the list.
    QStringList kindsSoFar();

private Q_SLOTS:
    void record(const QString& kind);

private:
    QStringList m_kinds;
};
