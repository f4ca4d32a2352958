#pragma once

#include "media/composition/CompositionSegment.h"
#include "media/composition/MediaType.h"

#include <QList>

namespace tavrin {

// One track of a composition: segments in time order that never overlap. Between and
// after segments the track is empty (no picture, silence).
struct CompositionTrack {
    int trackID = 0;
    MediaType mediaType = MediaType::video;
    QList<CompositionSegment> segments;

    // The segment whose target holds time, or nullptr in a gap.
    const CompositionSegment* segmentAt(const MediaTime& time) const;
};

} // namespace tavrin
