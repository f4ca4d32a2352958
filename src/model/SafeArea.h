#pragma once

#include "model/RecordField.h"
#include "model/ValueEquality.h"

namespace tavrin {

// The bands of the output frame that captions keep clear of, as fractions: top and
// bottom of the frame's height, side of its width (on the left and on the right each).
struct SafeArea {
    double top = 0;
    double bottom = 0;
    double side = 0;

    static constexpr auto fields() {
        return std::tuple{
            field("top", &SafeArea::top),
            field("bottom", &SafeArea::bottom),
            field("side", &SafeArea::side),
        };
    }

    friend bool operator==(const SafeArea& a, const SafeArea& b) { return valuesEqual(a, b); }
};

} // namespace tavrin
