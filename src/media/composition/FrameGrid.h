#pragma once

namespace tavrin {

// The frames of a composition in time: frame i starts at i * frameDuration and stays on
// screen until the next one; the last frame starts before the duration.
struct FrameGrid {
    double frameDuration = 1.0 / 30;
    double duration = 0;

    // The frame on screen at `seconds`, clamped to the first and last frame.
    int indexAt(double seconds) const;
    double timeOf(int index) const { return index * frameDuration; }
    int lastIndex() const;
    // The time itself, or the last frame's start for times after it.
    double clampToLastFrame(double seconds) const;
};

} // namespace tavrin
