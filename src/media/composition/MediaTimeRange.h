#pragma once

#include "media/composition/MediaTime.h"

namespace tavrin {

// A stretch of media time: from start for duration, half-open [start, start + duration).
struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    MediaTime end() const { return start + duration; }

    // start <= time < end.
    bool contains(const MediaTime& time) const;

    // From the later start to the earlier end; duration 0 (at the later start) when the
    // two do not overlap.
    static MediaTimeRange intersection(const MediaTimeRange& a, const MediaTimeRange& b);

    // The range between two times, start first.
    static MediaTimeRange fromStartToEnd(const MediaTime& start, const MediaTime& end) {
        return {start, end - start};
    }

    friend bool operator==(const MediaTimeRange&, const MediaTimeRange&) = default;
};

} // namespace tavrin
