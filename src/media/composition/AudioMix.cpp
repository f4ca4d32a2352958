/*
 * Finds a track's gain by linear scan; the first matching entry wins, and nullopt means unlisted,
 * not silent.
 */
#include "media/composition/AudioMix.h"

namespace tavrin {

std::optional<float> AudioMix::volumeFor(int trackID) const {
    for (const Input& input : inputs) {
        if (input.trackID == trackID)
            return input.volume;
    }
    return std::nullopt;
}

} // namespace tavrin
