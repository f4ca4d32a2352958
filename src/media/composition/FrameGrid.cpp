#include "media/composition/FrameGrid.h"

#include <algorithm>
#include <cmath>

namespace tavrin {

namespace {
// Frame starts computed in doubles land a hair off the exact tick; this absorbs that.
constexpr double kTickTolerance = 1e-6;
} // namespace

int FrameGrid::lastIndex() const {
    const double count = std::ceil(duration / frameDuration - kTickTolerance);
    return std::max(0, int(count) - 1);
}

int FrameGrid::indexAt(double seconds) const {
    const int index = int(std::floor(seconds / frameDuration + kTickTolerance));
    return std::clamp(index, 0, lastIndex());
}

double FrameGrid::clampToLastFrame(double seconds) const {
    return std::clamp(seconds, 0.0, timeOf(lastIndex()));
}

} // namespace tavrin
