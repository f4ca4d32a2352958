#pragma once

#include <QImage>

namespace tavrin {

// Something that gives upright stills of one recording by time; the frame sampler's view
// of a movie, so tests can hand it pictures without files.
class StillSource {
public:
    virtual ~StillSource() = default;
    // The still at `seconds`; throws when none can be taken.
    virtual QImage grab(double seconds) = 0;
};

} // namespace tavrin
