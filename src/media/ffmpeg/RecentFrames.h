#pragma once

#include "media/ffmpeg/Frame.h"

#include <cstdint>
#include <deque>
#include <optional>

struct AVFrame;

namespace tavrin {

// The last few pictures a decoder handed out, each with the span of stream time it is on
// screen. A rebuilt preview shows again the moment it showed before, a few frames behind
// where rendering ahead left the decoder; finding those pictures here spares a seek back
// to the key frame and decoding up to them again. Holds references, not copies.
class RecentFrames {
public:
    struct Picture {
        const AVFrame* frame = nullptr;
        std::int64_t start = 0;
    };

    // How many pictures to keep; 0 (the default) keeps none.
    void setCapacity(int count);
    int capacity() const { return capacity_; }

    // Keeps a reference to `frame`, on screen from `start` until just before `end` (stream
    // ticks). The oldest picture goes when the store is full; an empty span is ignored.
    void remember(const AVFrame* frame, std::int64_t start, std::int64_t end);
    // The kept picture on screen at `time`, valid until the next remember().
    std::optional<Picture> showing(std::int64_t time) const;

private:
    struct Entry {
        Frame frame;
        std::int64_t start = 0;
        std::int64_t end = 0;
    };

    std::deque<Entry> entries_;
    int capacity_ = 0;
};

} // namespace tavrin
