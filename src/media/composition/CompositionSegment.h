#pragma once

#include "media/composition/MediaTimeRange.h"
#include "media/composition/SourceTrack.h"

namespace tavrin {

// A piece of a source stream laid on a composition track at normal speed: composition time
// t in target shows (or sounds) the source at sourceStart + (t - target.start). Source times
// are on the source file's own presentation clock, the clock the probe reports its stream
// ranges on.
struct CompositionSegment {
    MediaTimeRange target;
    SourceTrack source;
    MediaTime sourceStart;

    // The source time for a composition time inside target.
    MediaTime sourceTime(const MediaTime& compositionTime) const {
        return sourceStart + (compositionTime - target.start);
    }

    friend bool operator==(const CompositionSegment&, const CompositionSegment&) = default;
};

} // namespace tavrin
