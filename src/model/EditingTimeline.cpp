#include "model/EditingTimeline.h"

#include <algorithm>

namespace tavrin {
namespace {

// A reversed cut counts 0, and so does one whose length is not a number (the comparison
// is false for NaN); an infinite length counts in full.
double cutLength(const VideoSegment& segment) {
    const double length = segment.end - segment.start;
    return length >= 0 ? length : 0;
}

} // namespace

double EditingTimeline::totalDuration() const {
    return startTime(segments.size());
}

double EditingTimeline::startTime(qsizetype index) const {
    const qsizetype count = std::clamp<qsizetype>(index, 0, segments.size());
    double sum = 0;
    for (qsizetype i = 0; i < count; ++i)
        sum += cutLength(segments[i]);
    return sum;
}

} // namespace tavrin
