#pragma once
// The channel between the app and the widget: the dashboard and the usage-week offset in the
// shared settings container. Every call opens the container afresh, so each process sees the
// other's last write; when the container is refused, the program's own settings file stands in.

#include "DashboardSnapshot.h"
#include "Expected.h"

#include <QString>

#include <optional>

class SharedSnapshotStore {
public:
    static inline const QString kDashboardKey = QStringLiteral("codex-dashboard-snapshot-v2");
    static inline const QString kLegacyLimitsKey = QStringLiteral("codex-limit-snapshot-v1");
    static inline const QString kWeekOffsetKey = QStringLiteral("codex-usage-week-offset-v1");

    // The container's name, a build setting shared by both deliverables.
    static QString groupIdentifier();

    static std::optional<CodexDashboardSnapshot> loadDashboard();
    static Expected<void, QString> saveDashboard(const CodexDashboardSnapshot& dashboard);
    static qint64 loadWeekOffset();
    static Expected<void, QString> saveWeekOffset(qint64 offset);
};
