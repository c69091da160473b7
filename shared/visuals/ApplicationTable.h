#pragma once
// A table of rendered pixmaps or icons kept for the life of the application. Unlike QPixmapCache
// it has no flush timer, which would wake the app after every change of the tray icon even when
// nothing is shown; use it only for the few images that are asked for again and again. Each
// `Tag` names a table of its own; its contents go with the QCoreApplication.
//
//     auto& icons = applicationTable<struct AppIconTable, int, QPixmap>();

#include <QCoreApplication>
#include <QHash>

template <typename Tag, typename Key, typename Value> QHash<Key, Value>& applicationTable()
{
    static QHash<Key, Value> table;
    static const bool releasedWithTheApplication = [] {
        qAddPostRoutine([] { table.clear(); });
        return true;
    }();
    Q_UNUSED(releasedWithTheApplication);
    return table;
}
