/*
 * Reads typed members from JSON objects and throws JsonDecodeFailure at the first bad one.
 * Required readers go through presentValue() and optional ones through optionalOf(), but both end
 * in the same converter and so accept the same types. A failure starts with the member's key, and
 * nested() adds the outer names as the exception passes, giving paths such as
 * "accounts[2].limits.plan". Run decoders inside decodeJson(), which turns the exception into an
 * error value.
 */
#include "JsonFields.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

// The path grows from the inside out: "id" entered by "windows[0]" becomes "windows[0].id". No dot
// goes before a bracket, so "[0]" entered by "windows" becomes "windows[0]".
void JsonDecodeFailure::enter(const QString& segment)
{
    if (m_path.isEmpty() || m_path.startsWith(QLatin1Char('[')))
        m_path.prepend(segment);
    else
        m_path.prepend(segment + QLatin1Char('.'));
}

QString JsonDecodeFailure::message() const
{
    return m_path.isEmpty() ? m_problem : m_path + QStringLiteral(": ") + m_problem;
}

namespace json {
namespace {

// Being noreturn lets integerFrom() end in this call without a return statement.
[[noreturn]] void fail(QLatin1StringView key, const QString& problem)
{
    JsonDecodeFailure failure(problem);
    failure.enter(QString(key));
    throw failure;
}

QJsonValue presentValue(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined())
        fail(key, QStringLiteral("missing"));
    if (value.isNull())
        fail(key, QStringLiteral("null where a value is required"));
    return value;
}

std::optional<QJsonValue> optionalValue(const QJsonObject& object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    // Only missing and null count as absent; a value of the wrong type goes on to the converter
    // and fails there.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

QString stringFrom(const QJsonValue& value, QLatin1StringView key)
{
    if (!value.isString())
        fail(key, QStringLiteral("expected a string"));
    return value.toString();
}

qint64 integerFrom(const QJsonValue& value, QLatin1StringView key)
{
    // toInteger gives its default for fractions and for numbers outside 64 bits; two different
    // defaults tell a real value from a refusal.
    if (value.isDouble()) {
        // For 42 both calls give 42. For 1.5 they give 0 and 1, so the value is refused.
        const qint64 first = value.toInteger(0);
        if (first == value.toInteger(1))
            return first;
    }
    fail(key, QStringLiteral("expected a whole number that fits 64 bits"));
}

double instantFrom(const QJsonValue& value, QLatin1StringView key)
{
    // isDouble() holds for every JSON number, so whole seconds pass as well.
    if (!value.isDouble())
        fail(key, QStringLiteral("expected a number of seconds"));
    return value.toDouble();
}

QJsonObject objectFrom(const QJsonValue& value, QLatin1StringView key)
{
    if (!value.isObject())
        fail(key, QStringLiteral("expected an object"));
    return value.toObject();
}

QJsonArray arrayFrom(const QJsonValue& value, QLatin1StringView key)
{
    if (!value.isArray())
        fail(key, QStringLiteral("expected an array"));
    return value.toArray();
}

// The converter receives the key too, so that its failure can name the member.
template <class R, class F>
std::optional<R> optionalOf(const QJsonObject& object, QLatin1StringView key, F&& convert)
{
    const auto value = optionalValue(object, key);
    if (!value)
        return std::nullopt;
    return convert(*value, key);
}

} // namespace

QString requiredString(const QJsonObject& o, QLatin1StringView key)
{
    return stringFrom(presentValue(o, key), key);
}
std::optional<QString> optionalString(const QJsonObject& o, QLatin1StringView key)
{
    return optionalOf<QString>(o, key, stringFrom);
}
qint64 requiredInteger(const QJsonObject& o, QLatin1StringView key)
{
    return integerFrom(presentValue(o, key), key);
}
std::optional<qint64> optionalInteger(const QJsonObject& o, QLatin1StringView key)
{
    return optionalOf<qint64>(o, key, integerFrom);
}
double requiredInstant(const QJsonObject& o, QLatin1StringView key)
{
    return instantFrom(presentValue(o, key), key);
}
std::optional<double> optionalInstant(const QJsonObject& o, QLatin1StringView key)
{
    return optionalOf<double>(o, key, instantFrom);
}
QJsonObject requiredObject(const QJsonObject& o, QLatin1StringView key)
{
    return objectFrom(presentValue(o, key), key);
}
std::optional<QJsonObject> optionalObject(const QJsonObject& o, QLatin1StringView key)
{
    return optionalOf<QJsonObject>(o, key, objectFrom);
}
QJsonArray requiredArray(const QJsonObject& o, QLatin1StringView key)
{
    return arrayFrom(presentValue(o, key), key);
}
std::optional<QJsonArray> optionalArray(const QJsonObject& o, QLatin1StringView key)
{
    return optionalOf<QJsonArray>(o, key, arrayFrom);
}

QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Checked first, because a failed parse leaves an empty document that would be reported only
    // as not being an object. Failures in this function carry no member path.
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeFailure(error.errorString() + QStringLiteral(" at offset ") +
                                QString::number(error.offset));
    if (!document.isObject())
        throw JsonDecodeFailure(QStringLiteral("expected a JSON object"));
    return document.object();
}

} // namespace json
