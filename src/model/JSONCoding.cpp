#include "model/JSONCoding.h"

#include "model/UuidText.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <limits>

namespace tavrin::json {
namespace {

constexpr int kFirstWritableYear = 1;
constexpr int kLastWritableYear = 9999;
constexpr qint64 kMillisecondsPerSecond = 1000;
constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kHoursPerDay = 24;

DocumentCodingError invalidValue(const QString& reason) {
    return DocumentCodingError(DocumentCodingError::Kind::invalidValue, reason);
}

qint64 floorDivide(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

qint64 requireInteger(const QJsonValue& json) {
    if (!json.isDouble())
        throw unreadable(QStringLiteral("expected a whole number"));
    // toInteger gives its fallback for anything that is not a whole qint64; two different
    // fallbacks tell that apart from a stored value equal to one of them.
    const qint64 low = json.toInteger(std::numeric_limits<qint64>::min());
    const qint64 high = json.toInteger(std::numeric_limits<qint64>::max());
    if (low != high)
        throw unreadable(QStringLiteral("expected a whole number"));
    return low;
}

// The internet date-time form: the whole second, then Z or an offset; no fraction.
const QRegularExpression& dateTimePattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
                       "(?:(Z)|([+-])([0-9]{2}):([0-9]{2}))$"));
    return pattern;
}

const QRegularExpression& base64Pattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$"));
    return pattern;
}

// Dates are written with a four-digit year in UTC, so only those instants can be saved.
bool hasWritableYear(const QDate& utcDate) {
    return utcDate.year() >= kFirstWritableYear && utcDate.year() <= kLastWritableYear;
}

} // namespace

DocumentCodingError unreadable(const QString& reason) {
    return DocumentCodingError(DocumentCodingError::Kind::unreadable, reason);
}

QJsonValue encodeValue(const QString& value) {
    return value;
}

QJsonValue encodeValue(double value) {
    if (!std::isfinite(value))
        throw invalidValue(QStringLiteral("a real that is not finite cannot be written"));
    return value;
}

QJsonValue encodeValue(int value) {
    return value;
}

QJsonValue encodeValue(qint64 value) {
    return value;
}

QJsonValue encodeValue(bool value) {
    return value;
}

QJsonValue encodeValue(const QUuid& value) {
    return uuidText(value);
}

QJsonValue encodeValue(const QDateTime& value) {
    if (!value.isValid())
        throw invalidValue(QStringLiteral("the date is not valid"));
    // Fractions of a second are dropped: the instant is cut down to its whole second.
    const qint64 seconds = floorDivide(value.toMSecsSinceEpoch(), kMillisecondsPerSecond);
    const QDateTime whole = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate date = whole.date();
    const QTime time = whole.time();
    if (!hasWritableYear(date))
        throw invalidValue(QStringLiteral("the date's year has no four-digit form"));
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", date.year(), date.month(),
                             date.day(), time.hour(), time.minute(), time.second());
}

QJsonValue encodeValue(const QByteArray& value) {
    return QString::fromLatin1(value.toBase64());
}

void decodeValue(const QJsonValue& json, QString& out) {
    if (!json.isString())
        throw unreadable(QStringLiteral("expected a text"));
    out = json.toString();
}

void decodeValue(const QJsonValue& json, double& out) {
    if (!json.isDouble())
        throw unreadable(QStringLiteral("expected a number"));
    out = json.toDouble();
}

void decodeValue(const QJsonValue& json, int& out) {
    const qint64 value = requireInteger(json);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw unreadable(QStringLiteral("whole number out of range"));
    out = static_cast<int>(value);
}

void decodeValue(const QJsonValue& json, qint64& out) {
    out = requireInteger(json);
}

void decodeValue(const QJsonValue& json, bool& out) {
    if (!json.isBool())
        throw unreadable(QStringLiteral("expected true or false"));
    out = json.toBool();
}

void decodeValue(const QJsonValue& json, QUuid& out) {
    QString text;
    decodeValue(json, text);
    const std::optional<QUuid> id = uuidFromText(text);
    if (!id)
        throw unreadable(QStringLiteral("\"%1\" is not a UUID").arg(text));
    out = *id;
}

void decodeValue(const QJsonValue& json, QDateTime& out) {
    QString text;
    decodeValue(json, text);
    const QRegularExpressionMatch match = dateTimePattern().match(text);
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date = match.hasMatch() ? QDate(number(1), number(2), number(3)) : QDate();
    const QTime time = match.hasMatch() ? QTime(number(4), number(5), number(6)) : QTime();
    if (!date.isValid() || !time.isValid())
        throw unreadable(QStringLiteral("\"%1\" is not an ISO 8601 date-time").arg(text));
    int offsetSeconds = 0;
    if (!match.hasCaptured(7)) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours >= kHoursPerDay || minutes >= kMinutesPerHour)
            throw unreadable(QStringLiteral("\"%1\" has no valid zone offset").arg(text));
        const int sign = match.captured(8) == u"-" ? -1 : 1;
        offsetSeconds = sign * (hours * kMinutesPerHour + minutes) * kSecondsPerMinute;
    }
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    // An offset can carry a date past either end of the years the writer can give back;
    // such a document would read but never save again.
    if (!hasWritableYear(instant.date()))
        throw unreadable(QStringLiteral("\"%1\" lies outside the years 1 to 9999").arg(text));
    out = instant;
}

void decodeValue(const QJsonValue& json, QByteArray& out) {
    QString text;
    decodeValue(json, text);
    if (!base64Pattern().match(text).hasMatch())
        throw unreadable(QStringLiteral("not valid Base64"));
    out = QByteArray::fromBase64(text.toLatin1());
}

QJsonObject requireObject(const QJsonValue& json) {
    if (!json.isObject())
        throw unreadable(QStringLiteral("expected an object"));
    return json.toObject();
}

QJsonArray requireArray(const QJsonValue& json) {
    if (!json.isArray())
        throw unreadable(QStringLiteral("expected an array"));
    return json.toArray();
}

QByteArray writeDocument(const QJsonObject& object) {
    // QJsonObject keeps its members sorted by key, so the indented text is sorted too.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QJsonObject readDocument(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw unreadable(
            QStringLiteral("not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        throw unreadable(QStringLiteral("the document is not a JSON object"));
    return document.object();
}

} // namespace tavrin::json
