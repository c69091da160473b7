/*
 * Reads and writes the list of placed widgets as a QSettings array. Loading keeps the entries that
 * this bundle can still show and falls back to a default when none remain; saving replaces the
 * whole array. Both go through settings named after the application, so the application name has
 * to be set before either is called.
 */
#include "WidgetPlacements.h"

#include "WidgetFamilyNames.h"
#include "WidgetPluginLoader.h"
#include "shared/SettingsFile.h"

#include <QCoreApplication>

namespace {

const QString kPlacementsArray = QStringLiteral("placements");
const QString kKindKey = QStringLiteral("kind");
const QString kFamilyKey = QStringLiteral("family");
const QString kPositionKey = QStringLiteral("position");

std::unique_ptr<QSettings> openHostSettings()
{
    return openSettingsFile(QCoreApplication::applicationName());
}

// A stored kind may be gone from the bundle, or may not support the stored family, so both are
// checked.
bool isOffered(const WidgetBundle& bundle, const WidgetPlacement& placement)
{
    const DesktopWidget* widget = findWidget(bundle, placement.kind);
    return widget && widget->configuration().supportedFamilies.contains(placement.family);
}

// An empty result means that the bundle has no widget, or that its first one supports no family.
QList<WidgetPlacement> defaultPlacements(const WidgetBundle& bundle)
{
    const QList<const DesktopWidget*> widgets = bundle.widgets();
    if (widgets.isEmpty())
        return {};
    const WidgetConfiguration configuration = widgets.first()->configuration();
    if (configuration.supportedFamilies.isEmpty())
        return {};
    const WidgetFamily family = configuration.supportedFamilies.contains(WidgetFamily::Large)
                                    ? WidgetFamily::Large
                                    : configuration.supportedFamilies.first();
    return {{configuration.kind, family, std::nullopt}};
}

} // namespace

QList<WidgetPlacement> loadPlacements(const WidgetBundle& bundle)
{
    QList<WidgetPlacement> placements;
    if (const auto settings = openHostSettings()) {
        const int count = settings->beginReadArray(kPlacementsArray);
        for (int i = 0; i < count; ++i) {
            settings->setArrayIndex(i);
            // An unknown or missing family skips just this entry, not the ones after it.
            const auto family = familyFromName(settings->value(kFamilyKey).toString());
            if (!family)
                continue;
            WidgetPlacement placement{settings->value(kKindKey).toString(), *family, std::nullopt};
            const QVariant position = settings->value(kPositionKey);
            // A value of another type counts as no position; toPoint() could turn it into (0, 0).
            if (position.typeId() == QMetaType::QPoint)
                placement.position = position.toPoint();
            if (isOffered(bundle, placement))
                placements.append(placement);
        }
        settings->endArray();
    }
    return placements.isEmpty() ? defaultPlacements(bundle) : placements;
}

void savePlacements(const QList<WidgetPlacement>& placements)
{
    // Where the windows were is not worth more than this run's console line.
    const auto saved =
        saveSettingsFile(QCoreApplication::applicationName(), [&](QSettings& settings) {
            // Without this, old keys would survive: an entry saved without a position would read
            // back the one formerly stored at its index.
            settings.remove(kPlacementsArray);
            settings.beginWriteArray(kPlacementsArray, int(placements.size()));
            for (int i = 0; i < placements.size(); ++i) {
                settings.setArrayIndex(i);
                settings.setValue(kKindKey, placements[i].kind);
                settings.setValue(kFamilyKey, familyName(placements[i].family));
                if (placements[i].position)
                    settings.setValue(kPositionKey, *placements[i].position);
            }
            settings.endArray();
        });
    if (!saved)
        qWarning("%s", qUtf8Printable(saved.error()));
}
