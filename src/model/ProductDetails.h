#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

#include <QString>

namespace tavrin {

// What the creator typed about the product: its name, free text about it, and its shop link
// as typed (not validated).
struct ProductDetails {
    QString name;
    QString details;
    QString link;

    static constexpr auto fields() {
        return std::tuple{
            field("name", &ProductDetails::name),
            field("details", &ProductDetails::details),
            field("link", &ProductDetails::link),
        };
    }

    friend bool operator==(const ProductDetails& a, const ProductDetails& b) {
        return valuesEqual(a, b);
    }
};

} // namespace tavrin
