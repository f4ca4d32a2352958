/*
 * Membership and overlap for half-open ranges: an end time already belongs to whatever follows, so
 * 0 to 2 and 2 to 5 have an empty intersection.
 */
#include "media/composition/MediaTimeRange.h"

namespace tavrin {

bool MediaTimeRange::contains(const MediaTime& time) const {
    return start <= time && time < end();
}

MediaTimeRange MediaTimeRange::intersection(const MediaTimeRange& a, const MediaTimeRange& b) {
    const MediaTime start = MediaTime::max(a.start, b.start);
    const MediaTime end = MediaTime::min(a.end(), b.end());
    if (!(end > start))
        return {start, MediaTime()};
    return fromStartToEnd(start, end);
}

} // namespace tavrin
