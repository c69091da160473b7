#pragma once
// Asks the widget host to rebuild the timelines of one widget kind. A D-Bus signal on the session
// bus: it needs no receiver, and without a session bus nothing happens.

#include <QString>

namespace TimelineReloadSignal {

inline const QString kServicePath = QStringLiteral("/dev/meterly/WidgetCenter");
inline const QString kInterface = QStringLiteral("dev.meterly.WidgetCenter1");
inline const QString kReloadSignal = QStringLiteral("ReloadTimelines");
inline const QString kMeterlyWidgetKind = QStringLiteral("MeterlyWidget");

void send(const QString& kind);

} // namespace TimelineReloadSignal
