#pragma once
// Text order for keys and ids the client sorts: by Unicode code point, which QString's own
// comparison (by UTF-16 unit) is not for characters beyond the basic plane.

#include <QList>
#include <QString>

inline bool codePointLess(const QString& a, const QString& b)
{
    return a.toUcs4() < b.toUcs4();
}
