/*
 * Keeps the dashboard and the week offset in a settings file named after the app group, with a
 * file named after the program as the fallback. A save goes to the group's file first and reaches
 * the program's own file only when that fails. The two files can therefore hold different
 * dashboards, and loadDashboard reads both and compares their update times.
 */
#include "SharedSnapshotStore.h"

#include "SettingsFile.h"
#include "SnapshotJson.h"

#include <QCoreApplication>

#include <algorithm>

QString SharedSnapshotStore::groupIdentifier()
{
    return QStringLiteral(METERLY_APP_GROUP);
}

namespace {

QString ownSettingsName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Meterly") : name;
}

// The own file is opened only when the shared one is refused.
std::unique_ptr<QSettings> openContainer()
{
    if (auto shared = openSettingsFile(SharedSnapshotStore::groupIdentifier()))
        return shared;
    return openSettingsFile(ownSettingsName());
}

// Stores one value; when the container refuses the write, the program's own file takes it.
// The error is the container's when neither took the value.
Expected<void, QString> storeValue(const QString& key, const QVariant& value)
{
    // The edit may run twice, once for each file, and sets only this key, so the other values in
    // the file stay.
    const auto edit = [&](QSettings& settings) { settings.setValue(key, value); };
    const auto shared = saveSettingsFile(SharedSnapshotStore::groupIdentifier(), edit);
    if (shared)
        return shared;
    if (saveSettingsFile(ownSettingsName(), edit))
        return {};
    return shared;
}

} // namespace

namespace {

std::optional<CodexDashboardSnapshot> dashboardIn(const QSettings& container)
{
    const QVariant current = container.value(SharedSnapshotStore::kDashboardKey);
    if (current.isValid()) {
        // A current value that does not decode is passed over, and the older limits entry gets its
        // turn.
        if (auto dashboard = decodeDashboard(current.toByteArray()))
            return std::move(dashboard).value();
    }
    const QVariant legacy = container.value(SharedSnapshotStore::kLegacyLimitsKey);
    if (!legacy.isValid())
        return std::nullopt;
    const auto limits = decodeLimitSnapshot(legacy.toByteArray());
    if (!limits)
        return std::nullopt;
    // The older entry holds limits alone, so they are wrapped as the single default account. Their
    // fetch time becomes the dashboard's update time, which lets loadDashboard compare it with a
    // newer format.
    CodexAccountSnapshot account{CodexAccountProfile::kDefaultId,
                                 QStringLiteral("Default"),
                                 std::nullopt,
                                 limits.value(),
                                 std::nullopt,
                                 std::nullopt};
    return CodexDashboardSnapshot{limits->fetchedAt, {account}};
}

} // namespace

std::optional<CodexDashboardSnapshot> SharedSnapshotStore::loadDashboard()
{
    std::optional<CodexDashboardSnapshot> shared;
    if (const auto container = openSettingsFile(groupIdentifier()))
        shared = dashboardIn(*container);
    // A save the container refused went to the program's own file; the newer one is the truth.
    std::optional<CodexDashboardSnapshot> own;
    if (const auto file = openSettingsFile(ownSettingsName()))
        own = dashboardIn(*file);
    // On equal update times the shared dashboard wins.
    if (own && (!shared || own->updatedAt > shared->updatedAt))
        return own;
    return shared;
}

Expected<void, QString> SharedSnapshotStore::saveDashboard(const CodexDashboardSnapshot& dashboard)
{
    // Encoding comes first, so a dashboard that cannot be encoded leaves both files untouched.
    const auto bytes = encodeDashboard(dashboard);
    if (!bytes)
        return unexpected(bytes.error());
    return storeValue(kDashboardKey, bytes.value());
}

qint64 SharedSnapshotStore::loadWeekOffset()
{
    const auto container = openContainer();
    if (!container)
        return 0;
    bool ok = false;
    const qint64 stored = container->value(kWeekOffsetKey).toLongLong(&ok);
    // A missing or non-numeric value reads as 0, and so does a positive one: 3 gives 0, while -2
    // stays -2.
    return ok ? std::min<qint64>(stored, 0) : 0;
}

Expected<void, QString> SharedSnapshotStore::saveWeekOffset(qint64 offset)
{
    // The same upper limit of 0 applies before storing, so a positive offset is saved as 0 and not
    // reported as an error.
    return storeValue(kWeekOffsetKey, std::min<qint64>(offset, 0));
}
