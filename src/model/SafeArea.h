#pragma once

namespace tavrin {

// The bands of the output frame that captions keep clear of, as fractions: top and
// bottom of the frame's height, side of its width (on the left and on the right each).
struct SafeArea {
    double top = 0;
    double bottom = 0;
    double side = 0;

    bool operator==(const SafeArea&) const = default;
};

} // namespace tavrin
