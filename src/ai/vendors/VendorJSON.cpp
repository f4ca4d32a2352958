#include "ai/vendors/VendorJSON.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tavrin::vendorjson {

std::optional<QJsonObject> objectFrom(const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QString> text(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString textOrEmpty(const QJsonObject& object, const QString& key) {
    return text(object.value(key)).value_or(QString());
}

std::optional<qint64> integer(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    // toInteger gives its fallback for fractions and out-of-range values: two different
    // fallbacks tell a real whole number from a fallback.
    const qint64 first = value.toInteger(0);
    if (first != value.toInteger(1))
        return std::nullopt;
    return first;
}

QList<QJsonObject> objectList(const QJsonValue& value) {
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return {};
        objects.append(element.toObject());
    }
    return objects;
}

QJsonValue schemaValue(const QByteArray& schemaJSON) {
    const QJsonDocument document = QJsonDocument::fromJson(schemaJSON);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonObject();
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace tavrin::vendorjson
