#pragma once

#include "media/composition/CompositionTrack.h"

#include <QList>

namespace tavrin {

// The multi-track composition: which pieces of which source streams play when. Track ids
// are unique and never 0; layer instructions and the audio mix refer to tracks by id.
struct Composition {
    QList<CompositionTrack> tracks;

    // The track with that id, or nullptr.
    const CompositionTrack* track(int trackID) const;
    // The tracks of one media type, in track order.
    QList<const CompositionTrack*> tracksOfType(MediaType type) const;
};

} // namespace tavrin
