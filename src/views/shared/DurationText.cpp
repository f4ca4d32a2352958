#include "views/shared/DurationText.h"

#include <cmath>
#include <cstdint>

namespace tavrin {

namespace {
// Far past any recording, and exactly representable as a double.
constexpr double kLargestSeconds = 1e15;
} // namespace

QString durationText(double seconds) {
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    const auto whole = static_cast<std::int64_t>(std::floor(std::min(seconds, kLargestSeconds)));
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60),
                             static_cast<long long>(whole % 60));
}

} // namespace tavrin
