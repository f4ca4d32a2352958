#pragma once

#include "media/composition/AudioMix.h"
#include "media/composition/Composition.h"
#include "media/composition/VideoComposition.h"

#include <QList>
#include <QSizeF>

#include <memory>

namespace tavrin {

// A timeline made playable: the tracks, how their pictures are placed and faded, and how
// loud each sound is. It is plain data, built once and never changed; copies share the
// same immutable parts, so the preview and an export can read one build on several threads.
// A renderer answers "the picture at time t" and "the sound from t0 to t1" from it.
struct BuiltComposition {
    // Where one inserted cut lies in the composition, in seconds: [start, end).
    struct SegmentRange {
        double start = 0;
        double end = 0;
        friend bool operator==(const SegmentRange&, const SegmentRange&) = default;
    };

    std::shared_ptr<const Composition> composition;
    std::shared_ptr<const VideoComposition> videoComposition;
    // Absent (nullptr) when the composition has no audio track.
    std::shared_ptr<const AudioMix> audioMix;
    // The output frame in pixels, exactly as asked for.
    QSizeF renderSize;
    // Seconds: the sum of the lengths of the inserted cuts.
    double duration = 0;
    // One per inserted cut, in timeline order, back to back from 0.
    QList<SegmentRange> segmentRanges;
};

} // namespace tavrin
