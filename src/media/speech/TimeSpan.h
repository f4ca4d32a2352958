#pragma once

namespace tavrin {

// A stretch of an audio file's time, in seconds from its start.
struct TimeSpan {
    double start = 0;
    double end = 0;

    double length() const { return end - start; }

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

} // namespace tavrin
