#pragma once

#include "media/composition/MediaTimeRange.h"
#include "media/composition/SourceTrack.h"

namespace tavrin {

// An audio stream of a file on disk and where its media lies on the file's clock.
struct LoadedAudioTrack {
    SourceTrack track;
    MediaTimeRange range;
};

} // namespace tavrin
