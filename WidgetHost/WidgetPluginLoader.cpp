/*
 * Finds the widget plug-in, checks its interface version and hands out its root object.
 * loadWidgetBundle() needs an existing QCoreApplication, which becomes the loader's parent;
 * findWidget() then looks up widgets in the bundle by kind.
 */
#include "WidgetPluginLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>

QString widgetPluginFolder()
{
    const QString overridden = qEnvironmentVariable("METERLY_WIDGET_PLUGIN_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QStringLiteral(METERLY_WIDGET_PLUGIN_RELATIVE_DIR));
}

Expected<const WidgetBundle*, QString> loadWidgetBundle(const QString& folder)
{
    // Never unloaded: the views it creates live as long as the host.
    auto* loader = new QPluginLoader(folder + QStringLiteral("/MeterlyWidget"), qApp);
    // metaData() reads the IID from the file without loading the library, so a mismatched plug-in
    // is turned away before its code runs.
    const QString iid = loader->metaData().value(QLatin1String("IID")).toString();
    if (iid.isEmpty())
        return unexpected(
            QStringLiteral("No widget plug-in found in %1: %2").arg(folder, loader->errorString()));
    if (iid != QLatin1String(METERLY_WIDGET_BUNDLE_IID))
        return unexpected(
            QStringLiteral("The widget plug-in %1 implements %2, but this host needs %3.")
                .arg(loader->fileName(), iid, QLatin1String(METERLY_WIDGET_BUNDLE_IID)));
    // The cast gives null both when instance() fails and when the object is no WidgetBundle.
    const auto* bundle = qobject_cast<WidgetBundle*>(loader->instance());
    if (!bundle)
        return unexpected(QStringLiteral("The widget plug-in %1 could not be loaded: %2")
                              .arg(loader->fileName(), loader->errorString()));
    return bundle;
}

// Returns the first widget of that kind, or null, which a kind read from the settings file can
// lead to.
const DesktopWidget* findWidget(const WidgetBundle& bundle, const QString& kind)
{
    for (const DesktopWidget* widget : bundle.widgets()) {
        if (widget->configuration().kind == kind)
            return widget;
    }
    return nullptr;
}
