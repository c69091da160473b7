#pragma once
// Small things the client tests share: JSON samples written as text, and client errors shown by
// their user text in GoogleTest messages.

#include "client/CodexAppServerError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <gtest/gtest.h>
#include <ostream>

// The JSON text of an object, as it would appear on the wire.
inline QJsonObject json(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_TRUE(document.isObject()) << error.errorString().toStdString() << " in " << text;
    return document.object();
}

inline void PrintTo(const CodexAppServerError& error, std::ostream* os)
{
    *os << error.errorDescription().toStdString();
}
