/*
 * Writes a timeline entry as JSON; the member toJson() hides the free one, hence the `::`.
 */
#include "LimitEntry.h"

#include "shared/SnapshotJson.h"

QJsonObject LimitEntry::toJson() const
{
    return {{QLatin1String("date"), date},
            {QLatin1String("dashboard"),
             dashboard ? QJsonValue(::toJson(*dashboard)) : QJsonValue(QJsonValue::Null)},
            {QLatin1String("usageWeekOffset"), usageWeekOffset}};
}
