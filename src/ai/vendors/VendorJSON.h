#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin::vendorjson {

// Vendor replies are read loosely: a member that is missing or of another type counts as
// absent, never as an error of its own.

// The body as a JSON object; nothing when it is not JSON or not an object.
std::optional<QJsonObject> objectFrom(const QByteArray& body);

// The member as text; nothing when it is missing or not text.
std::optional<QString> text(const QJsonValue& value);

// The member as text, the empty text when it is missing or not text.
QString textOrEmpty(const QJsonObject& object, const QString& key);

// A whole number (100 and 100.0 alike); nothing for fractions, other types or absence.
std::optional<qint64> integer(const QJsonValue& value);

// A list whose every element is an object; any other value gives the empty list.
QList<QJsonObject> objectList(const QJsonValue& value);

// A request's schema as JSON: an object or array parses as itself, anything else is the
// empty object.
QJsonValue schemaValue(const QByteArray& schemaJSON);

// The body of a POST: compact JSON, key order not significant.
QByteArray compact(const QJsonObject& object);

} // namespace tavrin::vendorjson
