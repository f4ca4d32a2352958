#include "media/composition/VideoComposition.h"

#include <algorithm>

namespace tavrin {

const VideoInstruction* VideoComposition::instructionAt(const MediaTime& time) const {
    // The instructions are in time order: find the first that ends after time.
    const auto found = std::partition_point(
        instructions.cbegin(), instructions.cend(),
        [&](const VideoInstruction& each) { return each.timeRange.end() <= time; });
    if (found == instructions.cend() || !found->timeRange.contains(time))
        return nullptr;
    return &*found;
}

} // namespace tavrin
