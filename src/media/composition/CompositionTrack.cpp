/*
 * Finds the first segment holding a time; the pointer refers into `segments` and lasts only while
 * that list is unchanged.
 */
#include "media/composition/CompositionTrack.h"

namespace tavrin {

const CompositionSegment* CompositionTrack::segmentAt(const MediaTime& time) const {
    for (const CompositionSegment& segment : segments) {
        if (segment.target.contains(time))
            return &segment;
    }
    return nullptr;
}

} // namespace tavrin
