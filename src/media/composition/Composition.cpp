/*
 * Looks tracks up by id or media type with linear scans. The pointers handed out point into
 * `tracks`, so they hold only while that list lives and is not modified.
 */
#include "media/composition/Composition.h"

namespace tavrin {

const CompositionTrack* Composition::track(int trackID) const {
    for (const CompositionTrack& candidate : tracks) {
        if (candidate.trackID == trackID)
            return &candidate;
    }
    return nullptr;
}

QList<const CompositionTrack*> Composition::tracksOfType(MediaType type) const {
    QList<const CompositionTrack*> result;
    for (const CompositionTrack& candidate : tracks) {
        if (candidate.mediaType == type)
            result.append(&candidate);
    }
    return result;
}

} // namespace tavrin
