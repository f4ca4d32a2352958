#pragma once

#include "model/DocumentCodingError.h"
#include "model/RawValueTable.h"
#include "model/RecordField.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>
#include <type_traits>

namespace tavrin {

// The JSON form of the document tree, the same at every depth: records are objects keyed
// by field name, optional fields left out when empty and read as empty when missing or
// null, every other member required; nothing gets a default when read and any fault makes
// the whole value unreadable. Writing fails on a real that is not finite rather than
// writing null.

namespace json {

DocumentCodingError unreadable(const QString& reason);

// A value with a form of its own (a choice between cases) gives it through these two.
template <typename T>
concept CustomJSONValue = requires(const T& value, const QJsonValue& json) {
    { value.toJSON() } -> std::same_as<QJsonValue>;
    { T::fromJSON(json) } -> std::same_as<T>;
};

QJsonValue encodeValue(const QString& value);
QJsonValue encodeValue(double value);
QJsonValue encodeValue(int value);
QJsonValue encodeValue(qint64 value);
QJsonValue encodeValue(bool value);
QJsonValue encodeValue(const QUuid& value);
QJsonValue encodeValue(const QDateTime& value);
QJsonValue encodeValue(const QByteArray& value);
template <RawValueEnum E> QJsonValue encodeValue(E value);
template <CustomJSONValue T> QJsonValue encodeValue(const T& value);
template <typename T> QJsonValue encodeValue(const QList<T>& values);
template <typename T> QJsonValue encodeValue(const QMap<QString, T>& values);
template <DocumentRecord T> QJsonValue encodeValue(const T& record);

void decodeValue(const QJsonValue& json, QString& out);
void decodeValue(const QJsonValue& json, double& out);
void decodeValue(const QJsonValue& json, int& out);
void decodeValue(const QJsonValue& json, qint64& out);
void decodeValue(const QJsonValue& json, bool& out);
void decodeValue(const QJsonValue& json, QUuid& out);
void decodeValue(const QJsonValue& json, QDateTime& out);
void decodeValue(const QJsonValue& json, QByteArray& out);
template <RawValueEnum E> void decodeValue(const QJsonValue& json, E& out);
template <CustomJSONValue T> void decodeValue(const QJsonValue& json, T& out);
template <typename T> void decodeValue(const QJsonValue& json, QList<T>& out);
template <typename T> void decodeValue(const QJsonValue& json, QMap<QString, T>& out);
template <DocumentRecord T> void decodeValue(const QJsonValue& json, T& out);

QJsonObject requireObject(const QJsonValue& json);
QJsonArray requireArray(const QJsonValue& json);

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

// Runs step, naming the member in any failure it throws.
template <typename Step> auto withinKey(const QString& key, Step&& step) {
    try {
        return step();
    } catch (DocumentCodingError& error) {
        error.prependKey(key);
        throw;
    }
}

template <typename T> void encodeMember(QJsonObject& object, const QString& key, const T& value) {
    if constexpr (IsOptional<T>::value) {
        if (value.has_value())
            object.insert(key, withinKey(key, [&] { return encodeValue(*value); }));
    } else {
        object.insert(key, withinKey(key, [&] { return encodeValue(value); }));
    }
}

template <typename T> void decodeMember(const QJsonObject& object, const QString& key, T& out) {
    const QJsonValue member = object.value(key);
    const bool empty = member.isUndefined() || member.isNull();
    withinKey(key, [&] {
        if constexpr (IsOptional<T>::value) {
            out.reset();
            if (!empty) {
                typename T::value_type value{};
                decodeValue(member, value);
                out = std::move(value);
            }
        } else {
            if (empty)
                throw unreadable(QStringLiteral("required member is missing or null"));
            decodeValue(member, out);
        }
    });
}

template <RawValueEnum E> QJsonValue encodeValue(E value) {
    return rawValue(value);
}

template <CustomJSONValue T> QJsonValue encodeValue(const T& value) {
    return value.toJSON();
}

template <typename T> QJsonValue encodeValue(const QList<T>& values) {
    QJsonArray array;
    for (qsizetype i = 0; i < values.size(); ++i) {
        try {
            array.append(encodeValue(values[i]));
        } catch (DocumentCodingError& error) {
            error.prependIndex(i);
            throw;
        }
    }
    return array;
}

template <typename T> QJsonValue encodeValue(const QMap<QString, T>& values) {
    QJsonObject object;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        encodeMember(object, entry.key(), entry.value());
    return object;
}

template <DocumentRecord T> QJsonValue encodeValue(const T& record) {
    QJsonObject object;
    forEachField<T>([&](const auto& field) {
        encodeMember(object, QLatin1String(field.key), record.*(field.member));
        return true;
    });
    return object;
}

template <RawValueEnum E> void decodeValue(const QJsonValue& json, E& out) {
    QString raw;
    decodeValue(json, raw);
    const std::optional<E> value = enumFromRaw<E>(raw);
    if (!value)
        throw unreadable(QStringLiteral("unknown value \"%1\"").arg(raw));
    out = *value;
}

template <CustomJSONValue T> void decodeValue(const QJsonValue& json, T& out) {
    out = T::fromJSON(json);
}

template <typename T> void decodeValue(const QJsonValue& json, QList<T>& out) {
    const QJsonArray array = requireArray(json);
    out.clear();
    out.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        T element{};
        try {
            decodeValue(array[i], element);
        } catch (DocumentCodingError& error) {
            error.prependIndex(i);
            throw;
        }
        out.append(std::move(element));
    }
}

template <typename T> void decodeValue(const QJsonValue& json, QMap<QString, T>& out) {
    const QJsonObject object = requireObject(json);
    out.clear();
    for (auto member = object.begin(); member != object.end(); ++member)
        decodeMember(object, member.key(), out[member.key()]);
}

template <DocumentRecord T> void decodeValue(const QJsonValue& json, T& out) {
    const QJsonObject object = requireObject(json);
    forEachField<T>([&](const auto& field) {
        decodeMember(object, QLatin1String(field.key), out.*(field.member));
        return true;
    });
}

QByteArray writeDocument(const QJsonObject& object);
QJsonObject readDocument(const QByteArray& data);

} // namespace json

// Any document value (record, list, text, ...) as JSON, and back.
template <typename T> QJsonValue encodeJSON(const T& value) {
    return json::encodeValue(value);
}

template <typename T> T decodeJSON(const QJsonValue& value) {
    T out{};
    json::decodeValue(value, out);
    return out;
}

// A whole record as a file: pretty-printed, members sorted by key.
template <DocumentRecord T> QByteArray encodeJSONDocument(const T& record) {
    return json::writeDocument(json::encodeValue(record).toObject());
}

// A whole record from a file holding one JSON object.
template <DocumentRecord T> T decodeJSONDocument(const QByteArray& data) {
    return decodeJSON<T>(json::readDocument(data));
}

} // namespace tavrin
