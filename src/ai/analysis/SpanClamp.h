#pragma once

namespace tavrin {

// Clamps a time into 0 ... upper the way every AI answer is repaired: a value of 0 or
// below becomes 0, then a value above `upper` becomes `upper`.
inline double clampToSpan(double value, double upper) {
    const double floored = value <= 0 ? 0.0 : value;
    return floored > upper ? upper : floored;
}

} // namespace tavrin
