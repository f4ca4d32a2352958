#pragma once

#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavrin {

// Every stored enumeration is written as the name of its case and matched exactly (letter
// case included) when read back. Each one specialises RawValues with its cases in order:
//   template <> struct RawValues<E> { static constexpr std::pair<E, const char*> entries[]{...}; };
template <typename E> struct RawValues;

template <typename E>
concept RawValueEnum = std::is_enum_v<E> && requires {
    { RawValues<E>::entries[0].first } -> std::convertible_to<E>;
};

template <RawValueEnum E> class RawValueTable {
public:
    RawValueTable() {
        for (const auto& [value, raw] : RawValues<E>::entries) {
            cases_.append(value);
            raws_.append(QString::fromLatin1(raw));
        }
    }

    QString rawValue(E value) const { return raws_.value(cases_.indexOf(value)); }

    std::optional<E> fromRaw(const QString& raw) const {
        const qsizetype index = raws_.indexOf(raw);
        if (index < 0)
            return std::nullopt;
        return cases_[index];
    }

    const QList<E>& allCases() const { return cases_; }

    static const RawValueTable& shared() {
        static const RawValueTable table;
        return table;
    }

private:
    QList<E> cases_;
    QList<QString> raws_;
};

template <RawValueEnum E> QString rawValue(E value) {
    return RawValueTable<E>::shared().rawValue(value);
}

template <RawValueEnum E> std::optional<E> enumFromRaw(const QString& raw) {
    return RawValueTable<E>::shared().fromRaw(raw);
}

template <RawValueEnum E> const QList<E>& allEnumCases() {
    return RawValueTable<E>::shared().allCases();
}

} // namespace tavrin
