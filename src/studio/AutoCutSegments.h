#pragma once

#include "model/VideoAsset.h"
#include "model/VideoSegment.h"
#include "model/VideoTemplate.h"

#include <QList>

namespace tavrin {

// A cut of the whole clip, from 0 to its duration, with a new id and the timeline's framing.
VideoSegment fullClipCut(const VideoAsset& clip);

// The standard edit without AI: every clip of at least 0.5 s takes part. When all of them
// together fit in the target, each is used whole; otherwise the cuts are shared out among the
// clips in proportion to their length and spaced evenly within each clip, none longer than the
// template's longest cut (at least 1 s) nor than the target divided by the number of cuts.
// Cuts come clip by clip in project order. Reads only the clips' ids and durations. A clip
// said to run longer than ten days takes no part, and a target above an hour counts as an
// hour, so a hand-edited project cannot ask for endless cuts.
QList<VideoSegment> autoCutSegments(const QList<VideoAsset>& assets,
                                    const VideoTemplate& videoTemplate, double targetDuration);

} // namespace tavrin
