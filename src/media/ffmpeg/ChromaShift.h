#pragma once

namespace tavrin {

// Where a subsampled picture's chroma samples sit: one pixel right and/or down of their
// usual place. A picture scaled into a buffer that starts an odd number of pixels off the
// chroma grid of the frame it is copied into then still lines up with that frame.
struct ChromaShift {
    bool right = false;
    bool down = false;
};

} // namespace tavrin
