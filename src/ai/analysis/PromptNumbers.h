#pragma once

#include <QString>

namespace tavrin {

// Seconds in prompts: fixed point with one decimal and a full stop in every locale
// ("0.0", "2.4", "125.0"), rounded to the nearest tenth as printf's "%.1f" does.
QString promptSeconds(double seconds);

// Whole seconds with the fraction dropped ("30" for 30.9, "0" for -0.4). Any finite value
// prints, however large; a value that is not finite has no whole part and prints as 0.
QString promptWholeSeconds(double seconds);

} // namespace tavrin
