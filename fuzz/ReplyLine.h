#pragma once
// An app server's output handed to a read line by line, the way a session does it: lines that
// are blank, not UTF-8, not a JSON object or without a whole-number id are skipped; a line that
// is not JSON ends the read; every other line goes to the read's reply handler.

#include "client/AppServerSession.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <optional>

struct ReplyLine {
    enum class Kind { Skipped, NotJson, Reply };
    Kind kind = Kind::Skipped;
    qint64 id = 0;
    QJsonObject reply;
};

ReplyLine readReplyLine(const QByteArray& line);

// Hands each line of `data` to `read` until the read fails or has its value, which it returns.
template <class T>
std::optional<T> converse(const uint8_t* data, size_t size, const SessionRead<T>& read)
{
    const QByteArray output =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : output.split('\n')) {
        const ReplyLine replyLine = readReplyLine(line);
        if (replyLine.kind == ReplyLine::Kind::NotJson)
            return std::nullopt;
        if (replyLine.kind == ReplyLine::Kind::Skipped)
            continue;
        const ReplyStep<T> step = read.handleReply(replyLine.id, replyLine.reply);
        if (!step)
            return std::nullopt;
        if (step.value())
            return step.value();
    }
    return std::nullopt;
}
