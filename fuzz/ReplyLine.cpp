/*
 * Sorts one line of output into skip, stop or reply. The order of the tests matters: a blank line
 * has to leave before the parser, whose error would make it NotJson and end the read in converse.
 */
#include "ReplyLine.h"

#include "shared/JsonFields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>

ReplyLine readReplyLine(const QByteArray& line)
{
    const bool blank = std::all_of(line.cbegin(), line.cend(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
    if (blank || !line.isValidUtf8())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        return {ReplyLine::Kind::NotJson};
    if (!document.isObject())
        return {};
    const QJsonObject reply = document.object();
    const auto id =
        json::decodeJson([&] { return json::optionalInteger(reply, QLatin1StringView("id")); });
    // Two layers: the id may fail to decode, or decode as absent. Either way the line is skipped.
    if (!id || !id.value())
        return {};
    return {ReplyLine::Kind::Reply, *id.value(), reply};
}
