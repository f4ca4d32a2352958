#pragma once

#include <QString>

namespace tavrin {

// Seconds as whole minutes and two-digit seconds, "m:ss", minutes not capped at 59 (3725
// gives "62:05"). The fraction is dropped; negative values and NaN read as 0, and values
// past what the clock can show read as its largest value.
QString durationText(double seconds);

} // namespace tavrin
