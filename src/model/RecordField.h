#pragma once

#include <concepts>
#include <tuple>

namespace tavrin {

// One field of a document record: its JSON key and where it lives in the record. Each
// record lists its fields once, in declaration order, in a static fields() function; the
// equality and the JSON form of every record are built from that list.
template <typename Record, typename T> struct RecordField {
    using Value = T;
    const char* key;
    T Record::*member;
};

template <typename Record, typename T>
constexpr RecordField<Record, T> field(const char* key, T Record::*member) {
    return {key, member};
}

template <typename T>
concept DocumentRecord = requires {
    T::fields();
};

// Calls visit(field) for each field of the record, in declaration order, while it returns
// true; gives false as soon as one visit does.
template <DocumentRecord T, typename Visit> constexpr bool forEachField(Visit&& visit) {
    return std::apply([&](const auto&... fields) { return (visit(fields) && ...); }, T::fields());
}

} // namespace tavrin
