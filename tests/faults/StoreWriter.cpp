// meterly-fault-store-writer dashboard|offset COUNT: stores COUNT values in the shared store as
// fast as it can, the way the app stores dashboards and the widget's intents store week offsets.
// Value i is a dashboard updated at i, or the week offset -i.

#include "shared/SharedSnapshotStore.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("MeterlyFaultStoreWriter"));
    const QStringList arguments = QCoreApplication::arguments();
    bool counted = false;
    const int count = arguments.value(2).toInt(&counted);
    const QString what = arguments.value(1);
    if (!counted || (what != QLatin1String("dashboard") && what != QLatin1String("offset"))) {
        std::fputs("usage: meterly-fault-store-writer dashboard|offset COUNT\n", stderr);
        return 2;
    }
    for (int i = 1; i <= count; ++i) {
        if (what == QLatin1String("offset")) {
            if (!SharedSnapshotStore::saveWeekOffset(-i))
                return 1;
            continue;
        }
        const CodexAccountSnapshot account{QStringLiteral("default"),
                                           QStringLiteral("Default"),
                                           QStringLiteral("a@example.com"),
                                           std::nullopt,
                                           std::nullopt,
                                           std::nullopt};
        if (!SharedSnapshotStore::saveDashboard({double(i), {account}}))
            return 1;
    }
    return 0;
}
