#pragma once

#include <QString>

namespace tavrin {

// Seconds in prompts: fixed point with one decimal and a full stop in every locale
// ("0.0", "2.4", "125.0"), rounded to the nearest tenth as printf's "%.1f" does.
QString promptSeconds(double seconds);

} // namespace tavrin
