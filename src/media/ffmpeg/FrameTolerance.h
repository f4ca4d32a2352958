#pragma once

namespace tavrin {

// How far from the moment asked for a decoded frame may start and still do, in seconds.
struct FrameTolerance {
    double before = 0;
    double after = 0;
};

} // namespace tavrin
