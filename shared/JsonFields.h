#pragma once
// Strict readers for JSON members: a required member that is missing, null or of the wrong type
// fails the whole read with a message naming the member; an optional one that is missing or null
// reads as absent. Decoders are written as plain code over these helpers; decodeJson() turns the
// first failure into an error value.

#include "Expected.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class JsonDecodeFailure {
public:
    explicit JsonDecodeFailure(QString problem)
        : m_problem(std::move(problem))
    {
    }
    void enter(const QString& segment);
    QString message() const;

private:
    QString m_path;
    QString m_problem;
};

namespace json {

QString requiredString(const QJsonObject& object, QLatin1StringView key);
std::optional<QString> optionalString(const QJsonObject& object, QLatin1StringView key);
qint64 requiredInteger(const QJsonObject& object, QLatin1StringView key);
std::optional<qint64> optionalInteger(const QJsonObject& object, QLatin1StringView key);
double requiredInstant(const QJsonObject& object, QLatin1StringView key);
std::optional<double> optionalInstant(const QJsonObject& object, QLatin1StringView key);
QJsonObject requiredObject(const QJsonObject& object, QLatin1StringView key);
std::optional<QJsonObject> optionalObject(const QJsonObject& object, QLatin1StringView key);
QJsonArray requiredArray(const QJsonObject& object, QLatin1StringView key);
std::optional<QJsonArray> optionalArray(const QJsonObject& object, QLatin1StringView key);

// Runs decode on a nested value; a failure inside names the member it came from.
template <class F> auto nested(const QString& segment, F&& decode) -> decltype(decode())
{
    try {
        return decode();
    } catch (JsonDecodeFailure& failure) {
        failure.enter(segment);
        throw;
    }
}

// Decodes every element of an array of objects.
template <class T, class F>
QList<T> objectList(const QJsonArray& array, QLatin1StringView key, F&& decodeElement)
{
    QList<T> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString segment =
            QString(key) + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        result.append(nested(segment, [&] {
            if (!array.at(i).isObject())
                throw JsonDecodeFailure(QStringLiteral("expected an object"));
            return decodeElement(array.at(i).toObject());
        }));
    }
    return result;
}

// Parses bytes whose top level must be an object.
QJsonObject parseObject(const QByteArray& bytes);

template <class F> auto decodeJson(F&& decode) -> Expected<decltype(decode()), QString>
{
    try {
        return decode();
    } catch (const JsonDecodeFailure& failure) {
        return unexpected(failure.message());
    }
}

} // namespace json
