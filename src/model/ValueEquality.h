#pragma once

#include "model/RawValueTable.h"
#include "model/RecordField.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <optional>

namespace tavrin {

// The equality of document values, the same at every depth: texts under Unicode canonical
// equivalence, reals by numeric value (0 equals -0, NaN equals nothing), lists in order,
// maps by key, records field by field in declaration order, stopping at the first difference.

bool textsEqual(const QString& a, const QString& b);

inline bool valuesEqual(const QString& a, const QString& b) {
    return textsEqual(a, b);
}
inline bool valuesEqual(double a, double b) {
    return a == b;
}
inline bool valuesEqual(int a, int b) {
    return a == b;
}
inline bool valuesEqual(qint64 a, qint64 b) {
    return a == b;
}
inline bool valuesEqual(bool a, bool b) {
    return a == b;
}
inline bool valuesEqual(const QUuid& a, const QUuid& b) {
    return a == b;
}
inline bool valuesEqual(const QDateTime& a, const QDateTime& b) {
    return a == b;
}
inline bool valuesEqual(const QByteArray& a, const QByteArray& b) {
    return a == b;
}
template <RawValueEnum E> bool valuesEqual(E a, E b) {
    return a == b;
}
template <typename T> bool valuesEqual(const std::optional<T>& a, const std::optional<T>& b);
template <typename T> bool valuesEqual(const QList<T>& a, const QList<T>& b);
template <typename T> bool valuesEqual(const QMap<QString, T>& a, const QMap<QString, T>& b);
template <DocumentRecord T> bool valuesEqual(const T& a, const T& b);

template <typename T> bool valuesEqual(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a.has_value() || valuesEqual(*a, *b);
}

template <typename T> bool valuesEqual(const QList<T>& a, const QList<T>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!valuesEqual(a[i], b[i]))
            return false;
    }
    return true;
}

// A key of the one map matches the other's key under the text rule, as any text does.
template <typename T> bool valuesEqual(const QMap<QString, T>& a, const QMap<QString, T>& b) {
    if (a.size() != b.size())
        return false;
    for (auto entry = a.cbegin(); entry != a.cend(); ++entry) {
        auto match = b.constFind(entry.key());
        if (match == b.cend()) {
            match = std::find_if(b.keyBegin(), b.keyEnd(), [&](const QString& key) {
                        return textsEqual(key, entry.key());
                    }).base();
        }
        if (match == b.cend() || !valuesEqual(entry.value(), match.value()))
            return false;
    }
    return true;
}

template <DocumentRecord T> bool valuesEqual(const T& a, const T& b) {
    return forEachField<T>(
        [&](const auto& field) { return valuesEqual(a.*(field.member), b.*(field.member)); });
}

} // namespace tavrin
